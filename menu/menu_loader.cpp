#include "menu/menu_loader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "menu/menu_decoder.h"
#include "menu/menu_parser.h"
#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/graphics/picture_loader.h"

namespace menu {

namespace {

// Below this many pictures a second thread costs more than it saves.
constexpr std::size_t kPicturesPerThread = 32;
constexpr unsigned kMaxThreads = 4;

struct PendingPicture {
  std::string name;
  std::shared_ptr<EncodedPicture> encoded;
  std::exception_ptr error;
};

// What one thread needs to check pictures: the buffer each file is read
// into, and the blocks that keep the files that pass.
struct Checker {
  std::vector<std::uint8_t> file;
  platform::ByteBlocks kept;

  // The same steps as LoadPictureFile, so the same errors, keeping the bytes.
  void Check(PendingPicture& picture, const std::string& folder) {
    try {
      platform::WithContext(platform::ErrorContext::Reading(picture.name), [&] {
        const std::string_view extension = platform::PictureFileExtension(picture.name);
        platform::ReadFileOrThrow(picture.name, file, folder);
        platform::CheckPicture(extension, file);
        picture.encoded->extension = extension;
        picture.encoded->bytes = kept.Keep(file);
      });
    } catch (...) {
      picture.error = std::current_exception();
    }
  }
};

// Checks every picture, in parallel; a picture after one that failed needs
// no check, as only the first fault is raised.
void CheckAll(std::vector<PendingPicture>& pictures, const std::string& folder) {
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> first_fault{pictures.size()};
  auto work = [&] {
    Checker checker;
    for (std::size_t i; (i = next++) < pictures.size();) {
      if (i > first_fault.load()) return;
      checker.Check(pictures[i], folder);
      if (pictures[i].error) {
        std::size_t known = first_fault.load();
        while (i < known && !first_fault.compare_exchange_weak(known, i)) {
        }
      }
    }
  };
  const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  const std::size_t wanted = std::min<std::size_t>(cores, pictures.size() / kPicturesPerThread + 1);
  std::vector<std::jthread> helpers;
  for (std::size_t i = 1; i < wanted; ++i) helpers.emplace_back(work);
  work();
}

std::unique_ptr<MenuNode> LoadCheckingAll(const std::string& file_name, const std::string& picture_folder) {
  std::vector<PendingPicture> pictures;
  const PictureLoader take = [&pictures](const std::string& name) {
    pictures.push_back({name, std::make_shared<EncodedPicture>(), nullptr});
    return MenuPicture::Encoded(pictures.back().encoded);
  };
  std::unique_ptr<MenuNode> root;
  std::exception_ptr text_fault;
  try {
    root = ParseMenu(ReadMenuText(file_name), take);
  } catch (...) {
    // The pictures named before the fault were loaded before it.
    text_fault = std::current_exception();
  }
  CheckAll(pictures, picture_folder);
  for (const PendingPicture& picture : pictures) {
    if (picture.error) std::rethrow_exception(picture.error);
  }
  if (text_fault) std::rethrow_exception(text_fault);
  return root;
}

}  // namespace

std::unique_ptr<MenuNode> LoadMenuKeepingFiles(const std::string& file_name, const std::string& picture_folder) {
  return platform::WithContext(platform::ErrorContext::InFile(file_name),
                               [&] { return LoadCheckingAll(file_name, picture_folder); });
}

}  // namespace menu
