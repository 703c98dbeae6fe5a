#pragma once
#include <functional>
#include <string>

namespace platform {

// A named command whose handler runs when it is executed.
class TAction {
 public:
  explicit TAction(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void Execute() {
    if (OnExecute) OnExecute(this);
  }
  std::function<void(TAction*)> OnExecute;

 private:
  std::string name_;
};

}  // namespace platform
