// The shell opener starts xdg-open (a stand-in here, found on PATH) and
// tells of its failure from a thread of its own, which it ends when it goes,
// leaving a handler that still runs to itself.
#include "platform/shell/shell_open.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace platform {
namespace {

class ShellOpenTest : public ::testing::Test {
 protected:
  // `script`: the body of the stand-in xdg-open.
  void UseXdgOpen(const std::string& script) {
    const auto program = dir.Write("xdg-open", "#!/bin/sh\n" + script + "\n");
    chmod(program.c_str(), 0755);
    setenv("PATH", (dir.path().string() + ":" + old_path).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", old_path.c_str(), 1); }

  testing_support::TempDir dir;
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  std::unique_ptr<ShellOpener> opener = CreateXdgShellOpener();
};

TEST_F(ShellOpenTest, AFailingHandlerIsToldInWords) {
  UseXdgOpen("exit 3");
  auto told = std::make_shared<std::promise<std::string>>();
  opener->Open("page.html", [told](const std::string& reason) { told->set_value(reason); });
  std::future<std::string> reason = told->get_future();
  ASSERT_EQ(reason.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(reason.get(), "no program to show it was found");
}

// Going does not wait for a handler that goes on (xdg-open waiting for the
// browser it started), ends the thread that watched it and tells nothing of
// it afterwards.
TEST_F(ShellOpenTest, GoingLeavesARunningHandlerAndEndsItsThread) {
  const auto pid_file = dir.path() / "pid";
  UseXdgOpen("echo $$ > " + pid_file.string() + ".part && mv " + pid_file.string() + ".part " + pid_file.string() +
             " && exec sleep 600");
  bool told = false;
  // Held by the handler until its watch has ended.
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  opener->Open("page.html", [&told, held = std::move(held)](const std::string&) { told = true; });
  std::string pid;
  for (int tries = 0; tries < 2000 && pid.empty(); ++tries) {
    pid = testing_support::ReadFile(pid_file);
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(pid.empty()) << "the handler did not start";
  opener.reset();
  EXPECT_TRUE(watch.expired()) << "a thread still watches the handler";
  EXPECT_FALSE(told);
  EXPECT_EQ(kill(std::stoi(pid), 0), 0) << "the handler was ended";
  kill(std::stoi(pid), SIGKILL);
  waitpid(std::stoi(pid), nullptr, 0);
}

}  // namespace
}  // namespace platform
