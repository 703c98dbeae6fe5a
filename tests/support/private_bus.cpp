/*
 * Starts a dbus-daemon child process for a test and talks to it through a GIO client that shares
 * the test's thread. The address the daemon prints on its standard output is what a client
 * connects to. Replies and signals arrive only while the client's own main context is iterated,
 * which WaitFor does in turn with the pump callback, so one thread can serve both ends of a call.
 * Signals gather in a public vector that holds a reference to their parameters until ClearSignals.
 */
#include "support/private_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace testing_support {

PrivateBus::PrivateBus() {
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("dbus-daemon"),       const_cast<char*>("--session"),
                  const_cast<char*>("--nofork"),          const_cast<char*>("--nopidfile"),
                  const_cast<char*>("--print-address=1"), nullptr};
  const int failed = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or the read loop below would never see end of
  // file when the daemon exits without printing a line.
  close(fds[1]);
  if (failed) {
    pid_ = -1;
    close(fds[0]);
    return;
  }
  // Blocks until the first line is complete. A daemon that exits before printing anything leaves
  // the address empty, so Ok() returns false.
  std::string line;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  address_ = line;
}

PrivateBus::~PrivateBus() {
  // pid_ is -1 when nothing was started, and kill() with -1 would signal every process the user
  // may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Reaps the child so that it does not stay behind as a zombie.
  waitpid(pid_, &status, 0);
}

namespace {

void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GVariant* parameters,
              gpointer self) {
  // The parameters are only lent to the callback, so a reference is taken here and dropped in
  // ClearSignals.
  static_cast<BusClient*>(self)->signals.push_back({name, g_variant_ref(parameters)});
}

struct CallResult {
  bool done = false;
  GVariant* reply = nullptr;
  std::string error;
};

void OnReply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<CallResult*>(data);
  GError* error = nullptr;
  call->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (error) {
    call->error = error->message;
    g_error_free(error);
  }
  // Set on success and failure alike, since this flag is what ends the wait in Call.
  call->done = true;
}

}  // namespace

BusClient::BusClient(const std::string& address, std::function<void()> pump) : pump_(std::move(pump)) {
  context_ = g_main_context_new();
  // Has to come before connecting and subscribing: GIO delivers callbacks to the context that is
  // the thread's default when the subscription or call is made. The defaults form a stack, so the
  // destructor must pop on the same thread.
  g_main_context_push_thread_default(context_);
  connection_ = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (connection_) {
    subscription_ =
        g_dbus_connection_signal_subscribe(connection_, nullptr, nullptr, nullptr, "/org/mpris/MediaPlayer2", nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
  }
}

BusClient::~BusClient() {
  ClearSignals();
  if (connection_) {
    g_dbus_connection_signal_unsubscribe(connection_, subscription_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  // Runs what unsubscribing and closing left queued before the context is released.
  while (g_main_context_iteration(context_, FALSE)) {
  }
  g_main_context_pop_thread_default(context_);
  g_main_context_unref(context_);
}

void BusClient::ClearSignals() {
  for (BusSignal& signal : signals) g_variant_unref(signal.parameters);
  signals.clear();
}

bool BusClient::WaitFor(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The condition is tested before the clock, so work done in the last round still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump_();
    while (g_main_context_iteration(context_, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

GVariant* BusClient::Call(const std::string& destination, const std::string& interface, const std::string& method,
                          GVariant* parameters, std::string* error) {
  if (!connection_) {
    // New variants are floating; sinking and then dropping the reference frees the parameters,
    // which a real call would have consumed.
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    if (error) *error = "no connection";
    return nullptr;
  }
  // OnReply writes into this stack variable, so Call must not return before the callback has run,
  // even when one WaitFor times out.
  CallResult result;
  g_dbus_connection_call(connection_, destination.c_str(), "/org/mpris/MediaPlayer2", interface.c_str(), method.c_str(),
                         parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, OnReply, &result);
  // The call's own time limit ends the wait at the latest.
  while (!WaitFor([&result] { return result.done; })) {
  }
  if (error) *error = result.error;
  return result.reply;
}

GVariant* BusClient::Get(const std::string& destination, const std::string& interface, const std::string& name) {
  GVariant* reply = Call(destination, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", interface.c_str(), name.c_str()));
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // Unwraps the variant inside the one-element tuple, and value gets a reference of its own, so
  // the reply can be released.
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

}  // namespace testing_support
