#include "platform/media/media_device.h"
#include "platform/text/errors.h"

namespace platform {
namespace {
class UnavailableMediaSystem : public MediaSystem {
 public:
  std::unique_ptr<MediaDevice> Open(std::string_view) override {
    throw EMCIDeviceError("Unknown error code");
  }
};
}  // namespace

std::unique_ptr<MediaSystem> CreateGstMediaSystem() { return std::make_unique<UnavailableMediaSystem>(); }

}  // namespace platform
