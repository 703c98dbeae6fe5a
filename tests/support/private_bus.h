#pragma once
// A session bus of the test's own (dbus-daemon), and a client on it that
// calls the player while the test pumps the player's event loop.
#include <gio/gio.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool Ok() const { return !address_.empty(); }
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

struct BusSignal {
  std::string name;  // "PropertiesChanged", "Seeked"
  GVariant* parameters;
};

class BusClient {
 public:
  // `pump` runs the player's pending work; it is called while waiting.
  BusClient(const std::string& address, std::function<void()> pump);
  ~BusClient();
  BusClient(const BusClient&) = delete;
  BusClient& operator=(const BusClient&) = delete;

  // Calls `method` of `interface` on /org/mpris/MediaPlayer2 at `destination`
  // and waits for the answer; the reply (owned by the caller), or null with
  // the error in `error`.
  GVariant* Call(const std::string& destination, const std::string& interface, const std::string& method,
                 GVariant* parameters = nullptr, std::string* error = nullptr);
  // A property's value (owned by the caller), or null.
  GVariant* Get(const std::string& destination, const std::string& interface, const std::string& name);
  // Pumps for up to `ms` until `done` holds.
  bool WaitFor(const std::function<bool()>& done, int ms = 3000);

  // Signals from the player's object, in order of arrival.
  std::vector<BusSignal> signals;
  void ClearSignals();

 private:
  std::function<void()> pump_;
  GMainContext* context_;
  GDBusConnection* connection_ = nullptr;
  guint subscription_ = 0;
};

}  // namespace testing_support
