/*
 * Puts a player on the D-Bus session bus as an MPRIS media player, so that desktop controls can
 * read and drive it. A thread of its own runs Serve, which connects, registers the interfaces,
 * claims a name and then loops. Calls arrive there in OnMethodCall and are posted to the GUI
 * thread, where Handle and Dispatch act on the MprisPlayer and answer through a PendingCall.
 * StateChanged and Seeked build signals, and Emit sends them on the connection Serve published
 * under the mutex. Shared holds what both threads use and lives on while a posted call refers to
 * it.
 */
#include "platform/mpris/mpris_service.h"

#include <gio/gio.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/text/utf8.h"

namespace platform {

namespace {

constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kRootInterface[] = "org.mpris.MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// Metadata sends this as the track id when there is no track, or when the track's own id is not a
// valid object path.
constexpr char kNoTrack[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// The longest WaitUntilReady blocks its caller; Serve itself is not stopped by it.
constexpr auto kReadyTimeout = std::chrono::seconds(10);

// GDBus checks incoming calls against this XML, and AllProperties walks its property lists. A
// method added here also needs a branch in Dispatch, and a property one in Property; the argument
// types must match the format strings used to unpack them.
constexpr char kIntrospection[] = R"xml(
<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)xml";

// A method call waiting for its answer. One that is never answered (the
// player went away first) is answered with an error, so no caller hangs and
// nothing leaks.
class PendingCall {
 public:
  explicit PendingCall(GDBusMethodInvocation* invocation) : invocation_(invocation) {}
  ~PendingCall() {
    if (invocation_) Fail("org.mpris.MediaPlayer2.Error.Gone", "The player has ended");
  }
  // Two copies would each try to answer the same invocation, so a posted task shares one
  // PendingCall instead.
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;

  // Takes `value` (a floating tuple, or null for no result).
  void Reply(GVariant* value) { g_dbus_method_invocation_return_value(std::exchange(invocation_, nullptr), value); }
  // Reply and Fail may be called once between them: either one hands the invocation to GDBus,
  // which takes ownership of it.
  void Fail(const char* name, const char* message) {
    g_dbus_method_invocation_return_dbus_error(std::exchange(invocation_, nullptr), name, message);
  }

 private:
  // Null once the call is answered, which is how the destructor knows that there is nothing left
  // to do.
  GDBusMethodInvocation* invocation_;
};

// The result is floating, so the container it is put in takes it over. Stating the type up front
// lets an empty list still give a valid, empty array of strings.
GVariant* Strings(const std::vector<std::string>& items) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const std::string& item : items) g_variant_builder_add(&builder, "s", item.c_str());
  return g_variant_builder_end(&builder);
}

GVariant* Metadata(const MprisState& state) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  // The path is checked first because g_variant_new_object_path must not be given a malformed one.
  const bool valid_path = state.has_track && g_variant_is_object_path(state.track_id.c_str());
  g_variant_builder_add(&builder, "{sv}", "mpris:trackid",
                        g_variant_new_object_path(valid_path ? state.track_id.c_str() : kNoTrack));
  // Without a track the dictionary holds the track id alone.
  if (state.has_track) {
    g_variant_builder_add(&builder, "{sv}", "mpris:length", g_variant_new_int64(state.length_us));
    // File names need not be well-formed UTF-8; D-Bus strings must be.
    gchar* title = g_utf8_make_valid(state.title.c_str(), -1);
    // The variant takes over `title`, so it is not freed here.
    g_variant_builder_add(&builder, "{sv}", "xesam:title", g_variant_new_take_string(title));
    if (!state.url.empty())
      g_variant_builder_add(&builder, "{sv}", "xesam:url", g_variant_new_string(state.url.c_str()));
    if (!state.art_url.empty()) {
      g_variant_builder_add(&builder, "{sv}", "mpris:artUrl", g_variant_new_string(state.art_url.c_str()));
    }
  }
  return g_variant_builder_end(&builder);
}

// Lets a shared_ptr hold a GVariant, so that copies of a posted task share one reference to the
// arguments.
struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::shared_ptr<GVariant>;

}  // namespace

// Shared by the service, the bus thread and each posted call, through shared_ptr. Fields marked
// for the GUI thread need no lock because the bus thread leaves them alone; the mutex covers what
// crosses over.
struct MprisService::Shared : std::enable_shared_from_this<MprisService::Shared> {
  Shared(MprisPlayer& p, Post post_task, MprisIdentity id, std::string bus_address)
      : player(&p), post(std::move(post_task)), identity(std::move(id)), address(std::move(bus_address)) {
    // A context of its own keeps the bus thread's events apart from any main loop the program runs
    // elsewhere.
    context = g_main_context_new();
    loop = g_main_loop_new(context, FALSE);
    node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  }
  ~Shared() {
    if (node) g_dbus_node_info_unref(node);
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }

  // --- the bus thread ---
  void Serve();
  // Not fatal: it only reports the reason, and Serve then cleans up and lets its thread end.
  void GoWithoutBus(const std::string& why);
  bool Register(GDBusConnection* bus);
  std::string RequestName(GDBusConnection* bus);
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  // --- the GUI thread ---
  void Handle(PendingCall& call, const std::string& interface, const std::string& method, GVariant* parameters);
  void Dispatch(PendingCall& call, const std::string& interface, const std::string& method, GVariant* parameters);
  void HandleProperties(PendingCall& call, const std::string& method, GVariant* parameters);
  // `state` is asked of the player once, when a property first needs it.
  GVariant* Property(const std::string& interface, const std::string& name, std::optional<MprisState>& state);
  GVariant* AllProperties(const std::string& interface);
  void Emit(const char* interface, const char* signal, GVariant* parameters);

  MprisPlayer* player;  // GUI thread only
  Post post;
  MprisIdentity identity;
  std::string address;
  std::optional<MprisState> last_sent;  // GUI thread only

  GMainContext* context;
  GMainLoop* loop;
  GDBusNodeInfo* node;  // the interfaces, read once; never changed after
  std::thread thread;

  // Guards ready, owned_name and connection, which Serve writes while Emit and WaitUntilReady may
  // be reading them from another thread.
  std::mutex mutex;
  std::condition_variable ready_changed;
  bool ready = false;
  // Stays empty when no name was obtained, which is what WaitUntilReady then returns.
  std::string owned_name;
  GDBusConnection* connection = nullptr;  // set once, before ready
  // Filled by Register and undone by Serve, both on the bus thread, so it needs no lock.
  std::vector<guint> registrations;
};

void MprisService::Shared::GoWithoutBus(const std::string& why) {
  std::fprintf(stderr, "player: %s; media keys and desktop media controls are off\n", why.c_str());
}

void MprisService::Shared::Serve() {
  // GDBus delivers calls to the context that is the thread's default when an object is registered,
  // so this must come before Register for them to arrive in this thread's loop.
  g_main_context_push_thread_default(context);
  std::string bus_address = address;
  // An address given to the constructor is used as it is; only an empty one leads to a search for
  // the session bus.
  if (bus_address.empty()) {
    GError* error = nullptr;
    if (gchar* found = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
      bus_address = found;
      g_free(found);
    }
    if (error) g_error_free(error);
  }
  GDBusConnection* bus = nullptr;
  std::string name;
  // "autolaunch:" would start a bus of its own for us; a player should not.
  if (bus_address.empty() || bus_address.rfind("autolaunch:", 0) == 0) {
    GoWithoutBus("no session bus");
  } else {
    GError* error = nullptr;
    bus = g_dbus_connection_new_for_address_sync(
        bus_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
      GoWithoutBus(std::string("no session bus (") + (error ? error->message : "") + ")");
    } else if (!Register(bus)) {
      GoWithoutBus("the media controls could not be offered on the session bus");
    } else {
      // The name is claimed after the objects are registered, so a client that sees the name
      // appear finds the interfaces behind it. Calls that come in before the loop runs wait in the
      // context.
      name = RequestName(bus);
      if (name.empty()) GoWithoutBus("no free name on the session bus");
    }
    if (error) g_error_free(error);
  }
  {
    // All three change under one lock, so whoever sees ready also sees the final name and
    // connection. The connection is published only along with a name; without one, Emit drops its
    // signals.
    std::lock_guard lock(mutex);
    if (!name.empty()) connection = bus;
    owned_name = name;
    ready = true;
  }
  ready_changed.notify_all();
  // Blocks here for the service's working life, until the destructor's source quits the loop.
  // Without a name there is nothing to serve, and the thread goes straight on to the cleanup.
  if (!name.empty()) g_main_loop_run(loop);
  if (bus) {
    // The objects were registered with a bare pointer to this Shared, so they are withdrawn before
    // the connection is closed. The list may be partly filled if Register failed midway.
    for (guint id : registrations) g_dbus_connection_unregister_object(bus, id);
    // Answers already given (to Quit, say) leave before the connection goes.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    std::lock_guard lock(mutex);
    // From here on Emit finds no connection. One that took its own reference earlier can still
    // finish with it after the unref below.
    connection = nullptr;
  }
  if (bus) g_object_unref(bus);
  g_main_context_pop_thread_default(context);
}

// Registers every interface in the XML at the same object path, each with its own id. On failure
// the ids gathered so far stay in the list, for Serve to undo.
bool MprisService::Shared::Register(GDBusConnection* bus) {
  if (!node) return false;
  // No property getters: Get, GetAll and Set come to the method handler,
  // which answers them on the GUI thread like every other call.
  static const GDBusInterfaceVTable kVTable = {&Shared::OnMethodCall, nullptr, nullptr, {}};
  for (GDBusInterfaceInfo** info = node->interfaces; *info; ++info) {
    GError* error = nullptr;
    const guint id = g_dbus_connection_register_object(bus, kObjectPath, *info, &kVTable, this, nullptr, &error);
    if (id == 0) {
      g_clear_error(&error);
      return false;
    }
    registrations.push_back(id);
  }
  return true;
}

// The well-known name, or the instance name when another player has it.
std::string MprisService::Shared::RequestName(GDBusConnection* bus) {
  constexpr guint32 kDoNotQueue = 4;
  constexpr guint32 kPrimaryOwner = 1;
  const std::string base = std::string(kRootInterface) + "." + identity.name;
  // With identity.name "demo" and process id 4321 it tries org.mpris.MediaPlayer2.demo, then
  // org.mpris.MediaPlayer2.demo.instance4321. The word before the number is needed because a part
  // of a bus name may not begin with a digit.
  for (const std::string& name : {base, base + ".instance" + std::to_string(getpid())}) {
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "RequestName", g_variant_new("(su)", name.c_str(), kDoNotQueue),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    // A failed request counts like a taken name: the next candidate is tried, and an empty string
    // comes back after the last.
    if (!reply) continue;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    if (result == kPrimaryOwner) return name;
  }
  return "";
}

void MprisService::Shared::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                        const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                        gpointer self) {
  // Runs on the bus thread and must not touch the player. It takes a share of this object so that
  // the task can still use it however late it runs.
  auto shared = static_cast<Shared*>(self)->shared_from_this();
  auto call = std::make_shared<PendingCall>(invocation);
  // The arguments are only lent to this handler, so a reference is added to keep them until the
  // task is done.
  VariantPtr params(g_variant_ref(parameters), GVariantUnref());
  // The names are copied for the same reason. If the task is dropped without running, the last
  // reference to `call` goes with it and the caller gets the error from its destructor.
  shared->post([shared, call, params, interface = std::string(interface), method = std::string(method)] {
    shared->Handle(*call, interface, method, params.get());
  });
}

void MprisService::Shared::Handle(PendingCall& call, const std::string& interface, const std::string& method,
                                  GVariant* parameters) {
  // While a message is showing, Get and GetAll are still answered, but everything else is refused,
  // including a Set of the volume.
  const bool reads = interface == kPropertiesInterface && (method == "Get" || method == "GetAll");
  if (!reads && player->ShowsMessage()) {
    call.Fail("org.mpris.MediaPlayer2.Error.Failed", "the player is showing a message");
    return;
  }
  try {
    // Dispatch answers as its last step, so an exception from the player finds the call still open
    // for the Fail below.
    Dispatch(call, interface, method, parameters);
  } catch (const std::exception& error) {
    // The player shows the error as for a press; the caller hears of it too.
    call.Fail("org.mpris.MediaPlayer2.Error.Failed", ValidUtf8(error.what()).c_str());
    throw;
  }
}

void MprisService::Shared::Dispatch(PendingCall& call, const std::string& interface, const std::string& method,
                                    GVariant* parameters) {
  if (interface == kPropertiesInterface) {
    HandleProperties(call, method, parameters);
    return;
  }
  // The remaining methods are told apart by name alone, which works because the two interfaces
  // have no method name in common.
  if (method == "Raise") {
    player->Raise();
  } else if (method == "Quit") {
    player->Quit();
  } else if (method == "Play") {
    player->Play();
  } else if (method == "Pause") {
    player->Pause();
  } else if (method == "PlayPause") {
    player->PlayPause();
  } else if (method == "Stop") {
    player->Stop();
  } else if (method == "Seek") {
    gint64 offset = 0;
    g_variant_get(parameters, "(x)", &offset);
    player->Seek(offset);
  } else if (method == "SetPosition") {
    const gchar* track = nullptr;
    gint64 position = 0;
    // The & in the format borrows the string from `parameters` rather than copying it, so `track`
    // is valid only as long as they are.
    g_variant_get(parameters, "(&ox)", &track, &position);
    player->SetPosition(track, position);
  } else if (method == "Next") {
    player->Next();
  } else if (method == "Previous") {
    player->Previous();
  } else if (method == "OpenUri") {
    const gchar* uri = nullptr;
    g_variant_get(parameters, "(&s)", &uri);
    // Only a local file: file:///path, or file://localhost/path.
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri, &host, nullptr);
    const bool local = !host || std::string(host) == "localhost";
    g_free(host);
    if (!path || !local) {
      g_free(path);
      call.Fail("org.freedesktop.DBus.Error.InvalidArgs", "Only file:// URIs of local files can be played");
      return;
    }
    // Copied so that the GLib string is freed before OpenFile, which may throw.
    const std::string file(path);
    g_free(path);
    player->OpenFile(file);
  }
  // Reached by every branch that did not return, so a method without a branch would be answered as
  // a success. The reply waits for the player's work, which lets a failure be reported instead.
  call.Reply(nullptr);
}

// Handles Get and GetAll by name; what is left is taken to be Set.
void MprisService::Shared::HandleProperties(PendingCall& call, const std::string& method, GVariant* parameters) {
  if (method == "Get") {
    const gchar* interface = nullptr;
    const gchar* name = nullptr;
    g_variant_get(parameters, "(&s&s)", &interface, &name);
    std::optional<MprisState> state;
    GVariant* value = Property(interface, name, state);
    if (!value) {
      call.Fail("org.freedesktop.DBus.Error.InvalidArgs", "No such property");
      return;
    }
    call.Reply(g_variant_new("(v)", value));
  } else if (method == "GetAll") {
    const gchar* interface = nullptr;
    g_variant_get(parameters, "(&s)", &interface);
    // The @ passes the finished dictionary in as a value, where the plain type would expect a
    // builder.
    call.Reply(g_variant_new("(@a{sv})", AllProperties(interface)));
  } else {
    const gchar* interface = nullptr;
    const gchar* name = nullptr;
    GVariant* value = nullptr;
    // Unlike the two borrowed strings, `value` arrives as a new reference, so both branches below
    // must release it.
    g_variant_get(parameters, "(&s&sv)", &interface, &name, &value);
    // Rate: one speed; a change is accepted and has no effect, as the
    // interface allows.
    if (std::string(interface) == kPlayerInterface && std::string(name) == "Volume" &&
        g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
      const double volume = g_variant_get_double(value);
      // Released before SetVolume, so an exception from the player does not leak it.
      g_variant_unref(value);
      player->SetVolume(volume);
    } else if (value) {
      g_variant_unref(value);
    }
    call.Reply(nullptr);
  }
}

// Returns a floating value for the caller to put in a container, or null for an unknown interface
// or name. Get turns null into an error, while GetAll leaves the property out.
GVariant* MprisService::Shared::Property(const std::string& interface, const std::string& name,
                                         std::optional<MprisState>& state_once) {
  if (interface == kRootInterface) {
    if (name == "CanQuit" || name == "CanRaise") return g_variant_new_boolean(TRUE);
    if (name == "HasTrackList") return g_variant_new_boolean(FALSE);
    if (name == "Identity") return g_variant_new_string(identity.identity.c_str());
    if (name == "DesktopEntry") return g_variant_new_string(identity.desktop_entry.c_str());
    if (name == "SupportedUriSchemes") return Strings(identity.uri_schemes);
    if (name == "SupportedMimeTypes") return Strings(identity.mime_types);
    return nullptr;
  }
  if (interface != kPlayerInterface) return nullptr;
  // Answered before the state is asked for, so a client that polls the position does not make the
  // player put together its whole state each time.
  if (name == "Position") return g_variant_new_int64(player->PositionUs());
  if (name == "Rate" || name == "MinimumRate" || name == "MaximumRate") return g_variant_new_double(1.0);
  if (name == "CanControl") return g_variant_new_boolean(TRUE);
  // For Get this fetches a state of its own; GetAll passes the same optional for each property, so
  // the values taken from it belong to one snapshot.
  if (!state_once) state_once = player->State();
  const MprisState& state = *state_once;
  if (name == "Volume") return g_variant_new_double(state.volume);
  if (name == "CanGoNext") return g_variant_new_boolean(state.can_go_next);
  if (name == "CanGoPrevious") return g_variant_new_boolean(state.can_go_previous);
  if (name == "PlaybackStatus") return g_variant_new_string(state.playback_status.c_str());
  if (name == "Metadata") return Metadata(state);
  if (name == "CanPlay") return g_variant_new_boolean(state.can_play);
  if (name == "CanPause") return g_variant_new_boolean(state.can_pause);
  if (name == "CanSeek") return g_variant_new_boolean(state.can_seek);
  return nullptr;
}

// Collects whatever Property can answer among those the XML lists. An interface the XML does not
// have gives an empty dictionary, not an error.
GVariant* MprisService::Shared::AllProperties(const std::string& interface) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  const GDBusInterfaceInfo* info = node ? g_dbus_node_info_lookup_interface(node, interface.c_str()) : nullptr;
  std::optional<MprisState> state;
  for (GDBusPropertyInfo** property = info ? info->properties : nullptr; property && *property; ++property) {
    if (GVariant* value = Property(interface, (*property)->name, state)) {
      g_variant_builder_add(&builder, "{sv}", (*property)->name, value);
    }
  }
  return g_variant_builder_end(&builder);
}

// Consumes `parameters`, a floating value, whether or not the signal is sent.
void MprisService::Shared::Emit(const char* interface, const char* signal, GVariant* parameters) {
  GDBusConnection* bus = nullptr;
  {
    std::lock_guard lock(mutex);
    // Its own reference keeps the connection alive after the lock is released, so the sending
    // itself happens without holding the mutex.
    if (connection) bus = G_DBUS_CONNECTION(g_object_ref(connection));
  }
  if (!bus) {
    // Nobody will take the floating value here, so it is sunk into a real reference and that one
    // dropped, which frees it.
    g_variant_unref(g_variant_ref_sink(parameters));
    return;
  }
  g_dbus_connection_emit_signal(bus, nullptr, kObjectPath, interface, signal, parameters, nullptr);
  g_object_unref(bus);
}

MprisService::MprisService(MprisPlayer& player, Post post, MprisIdentity identity, std::string address)
    : shared_(std::make_shared<Shared>(player, std::move(post), std::move(identity), std::move(address))) {
  // Started only once Shared is complete, because Serve uses its fields at once. The thread keeps
  // its own share until Serve returns.
  shared_->thread = std::thread([shared = shared_] { shared->Serve(); });
}

MprisService::~MprisService() {
  // Quits the loop whether it runs yet or not: the source waits for it.
  GSource* quit = g_idle_source_new();
  // A direct g_main_loop_quit before g_main_loop_run would be lost, and the loop would then run
  // forever. A source attached to the context stays there until the loop starts and runs it.
  g_source_set_callback(
      quit,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      shared_->loop, nullptr);
  g_source_attach(quit, shared_->context);
  g_source_unref(quit);
  // Waits for Serve to close the connection. If Serve is still connecting or asking for a name,
  // those blocking calls are finished first.
  shared_->thread.join();
}

// Sends only the properties that differ from the last state, or all of those below the first time.
// Position is not among them; a jump is announced through Seeked.
void MprisService::StateChanged() {
  const MprisState state = shared_->player->State();
  const std::optional<MprisState>& last = shared_->last_sent;
  if (last && *last == state) return;
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
  if (!last || last->playback_status != state.playback_status) {
    g_variant_builder_add(&changed, "{sv}", "PlaybackStatus", g_variant_new_string(state.playback_status.c_str()));
  }
  // Metadata is a single property, so a change in any of its fields sends the whole dictionary
  // again.
  if (!last || last->has_track != state.has_track || last->track_id != state.track_id ||
      last->length_us != state.length_us || last->title != state.title || last->url != state.url ||
      last->art_url != state.art_url) {
    g_variant_builder_add(&changed, "{sv}", "Metadata", Metadata(state));
  }
  if (!last || last->can_play != state.can_play) {
    g_variant_builder_add(&changed, "{sv}", "CanPlay", g_variant_new_boolean(state.can_play));
  }
  if (!last || last->can_pause != state.can_pause) {
    g_variant_builder_add(&changed, "{sv}", "CanPause", g_variant_new_boolean(state.can_pause));
  }
  if (!last || last->can_seek != state.can_seek) {
    g_variant_builder_add(&changed, "{sv}", "CanSeek", g_variant_new_boolean(state.can_seek));
  }
  if (!last || last->can_go_next != state.can_go_next) {
    g_variant_builder_add(&changed, "{sv}", "CanGoNext", g_variant_new_boolean(state.can_go_next));
  }
  if (!last || last->can_go_previous != state.can_go_previous) {
    g_variant_builder_add(&changed, "{sv}", "CanGoPrevious", g_variant_new_boolean(state.can_go_previous));
  }
  if (!last || last->volume != state.volume) {
    g_variant_builder_add(&changed, "{sv}", "Volume", g_variant_new_double(state.volume));
  }
  // `last` refers to this same field, so it may be overwritten only after all the comparisons; any
  // earlier and they would find no change.
  shared_->last_sent = state;
  // The message closes the builder and takes its contents. The null gives an empty list of
  // invalidated names, since each changed property is sent with its value.
  shared_->Emit(kPropertiesInterface, "PropertiesChanged",
                g_variant_new("(sa{sv}as)", kPlayerInterface, &changed, nullptr));
}

void MprisService::Seeked(std::int64_t position_us) {
  shared_->Emit(kPlayerInterface, "Seeked", g_variant_new("(x)", static_cast<gint64>(position_us)));
}

std::string MprisService::WaitUntilReady() {
  std::unique_lock lock(shared_->mutex);
  // The condition is checked before waiting as well, so a call made after Serve has finished its
  // setup returns at once. An empty result means that no name was obtained or that the time ran
  // out.
  shared_->ready_changed.wait_for(lock, kReadyTimeout, [this] { return shared_->ready; });
  return shared_->owned_name;
}

}  // namespace platform
