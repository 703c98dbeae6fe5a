// The desktop's media controls over a private session bus: every method acts
// as the matching press on the window, properties read back, signals arrive,
// and a player without a bus runs as before.
#include "app/desktop_controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <type_traits>

#include "app/main_window.h"
#include "app/splash_window.h"
#include "menu/menu_model.h"
#include "platform/files/files.h"
#include "platform/graphics/raster/png_image.h"
#include "support/player/playback_fixture.h"
#include "support/private_bus.h"

namespace testing_support {
namespace {

using skin::Element;

constexpr char kName[] = "org.mpris.MediaPlayer2.skinplayer";
constexpr char kRoot[] = "org.mpris.MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
// In milliseconds, as the player counts. The bus counts in microseconds, so the tests multiply by
// 1000: 60'000 here is 60'000'000 there.
constexpr int kLength = 60'000;

// The item pictures for the desktop go to a folder of the test's own.
const TempDir& CacheDir() {
  // Made at the first use and kept until the process ends, so players started in later tests share
  // the folder and find the pictures already written there.
  static const TempDir cache("cache");
  return cache;
}

// Points the player at the test's private bus and its pictures at the test's own folder, so
// neither touches the user's session.
app::PlayerOptions OnBus(const std::string& address) {
  app::PlayerOptions options;
  options.desktop_controls = true;
  options.bus_address = address;
  options.cache_folder = CacheDir().path().string();
  return options;
}

// The menu has two leaves, which the tests choose as 1 and 2. Their media must be registered
// before a test chooses an item, because choosing opens the media.
std::unique_ptr<PlaybackPlayer> StartPlayer(const app::PlayerOptions& options = {}) {
  auto player = std::make_unique<PlaybackPlayer>(LeafMenu({"music/m.wav", "music/n.wav"}), DefaultSkinLines(),
                                                 std::map<int, Size>{}, options);
  player->media.Add("music/m.wav", kLength);
  player->media.Add("music/n.wav", kLength);
  return player;
}

// Blocks until the player's attempt to get a name is settled. The result is the name it owns, or
// an empty string when there is no bus.
std::string OwnedName(PlaybackPlayer& p) { return p.player.run->Desktop()->WaitUntilReady(); }

// Values of a reply or property, unreferenced when the holder goes.
struct Value {
  // Takes over the caller's reference. Null is accepted, so the result of a failed lookup can be
  // wrapped directly.
  explicit Value(GVariant* v) : value(v) {}
  ~Value() {
    if (value) g_variant_unref(value);
  }
  // A copy would unreference the same variant twice.
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  std::string String() const { return value ? g_variant_get_string(value, nullptr) : "<none>"; }
  bool Bool() const { return value && g_variant_get_boolean(value); }
  std::int64_t Int64() const { return value ? g_variant_get_int64(value) : -1; }
  double Double() const { return value ? g_variant_get_double(value) : -1; }
  // An entry of an a{sv}, or null.
  GVariant* Entry(const char* key) const { return value ? g_variant_lookup_value(value, key, nullptr) : nullptr; }
  std::vector<std::string> Strings() const {
    std::vector<std::string> out;
    if (!value) return out;
    gsize count = 0;
    // g_variant_get_strv allocates only the array; the strings still belong to the variant. They
    // are copied first, and then the array alone is freed.
    const gchar** items = g_variant_get_strv(value, &count);
    for (gsize i = 0; i < count; ++i) out.push_back(items[i]);
    g_free(items);
    return out;
  }
  GVariant* value;
};

// Each test gets a bus of its own. Most start the player and its client through StartRemote; a
// test that needs another menu or skin fills the two members itself.
class DesktopControlsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on without a bus.
  void SetUp() override { ASSERT_TRUE(bus.Ok()) << "dbus-daemon did not start"; }

  // The player on the bus, and a client that pumps it while waiting.
  void StartRemote() {
    remote = StartPlayer(OnBus(bus.Address()));
    // The client addresses the player by this name, so the name has to be owned before the first
    // call.
    ASSERT_EQ(OwnedName(*remote), kName);
    // The player lives in this process and answers only when pumped, so a call that merely blocked
    // would wait in vain. The callback reads the member each time it runs and so follows the
    // player held at that moment.
    client = std::make_unique<BusClient>(bus.Address(), [this] { remote->Pump(); });
  }
  // For methods whose reply carries nothing to check. An error reply is reported with its text,
  // and the test goes on.
  void Call(const char* method, GVariant* parameters = nullptr) {
    std::string error;
    GVariant* reply = client->Call(kName, kPlayerInterface, method, parameters, &error);
    EXPECT_NE(reply, nullptr) << method << ": " << error;
    if (reply) g_variant_unref(reply);
  }
  // The caller owns the returned reference, which is why the uses wrap it in a Value.
  GVariant* Get(const char* interface, const char* name) { return client->Get(kName, interface, name); }
  std::string TrackId() {
    // The track id is an entry inside the Metadata dictionary, not a property of its own.
    // g_variant_get_string reads object paths as well as strings.
    Value metadata(Get(kPlayerInterface, "Metadata"));
    Value id(metadata.Entry("mpris:trackid"));
    return id.String();
  }

  // Members are destroyed in reverse order: the client first, because its callback uses the
  // player, then the player, and the bus last, because both are connected to it.
  PrivateBus bus;
  std::unique_ptr<PlaybackPlayer> remote;
  std::unique_ptr<BusClient> client;
};

const Step kNothing = [](PlaybackPlayer&) {};

// Two players go through the same setup; one is pressed on its window and the other is called over
// the bus. The results are compared with each other, so the table holds only the pairing.
// PlayPause is paired with the press it has to become: pause while playing, play in the other
// states.
TEST_F(DesktopControlsTest, EachMethodActsAsTheMatchingPress) {
  const struct {
    const char* state;
    Step setup;
    const char* method;
    Step press;
  } cases[] = {
      {"nothing chosen", kNothing, "Play", kPlay},
      {"nothing chosen", kNothing, "PlayPause", kPlay},
      {"nothing chosen", kNothing, "Pause", kPause},
      {"nothing chosen", kNothing, "Stop", kStop},
      {"playing", Choose(1), "Play", kPlay},
      {"playing", Choose(1), "Pause", kPause},
      {"playing", Choose(1), "PlayPause", kPause},
      {"playing", Choose(1), "Stop", kStop},
      {"paused", Then(Choose(1), kPause), "Play", kPlay},
      {"paused", Then(Choose(1), kPause), "PlayPause", kPlay},
      {"paused", Then(Choose(1), kPause), "Pause", kPause},
      {"paused", Then(Choose(1), kPause), "Stop", kStop},
      {"stopped", Then(Choose(1), kStop), "Play", kPlay},
      {"stopped", Then(Choose(1), kStop), "PlayPause", kPlay},
      {"stopped", Then(Choose(1), kStop), "Stop", kStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " when " + c.state);
    auto pressed = StartPlayer();
    StartRemote();
    for (PlaybackPlayer* p : {pressed.get(), remote.get()}) {
      c.setup(*p);
      p->Tick(1'300);
      // The setup's own commands are dropped, so the logs compared below hold only what the press
      // and the method caused.
      p->media.ClearLog();
    }
    c.press(*pressed);
    Call(c.method);
    remote->Pump();
    EXPECT_STREQ(LookName(remote->ModelLook()), LookName(pressed->ModelLook()));
    EXPECT_STREQ(LookName(remote->PictureLook()), LookName(pressed->PictureLook()));
    EXPECT_EQ(remote->TimerOn(), pressed->TimerOn());
    EXPECT_EQ(remote->media.Log(), pressed->media.Log());
    EXPECT_EQ(remote->CurrentTime(), pressed->CurrentTime());
    // The frames are compared inside EXPECT_TRUE, so a mismatch prints this short message instead
    // of the contents of two frames.
    EXPECT_TRUE(remote->Main().Frame() == pressed->Main().Frame()) << "the windows differ";
    EXPECT_EQ(remote->Boxes(), pressed->Boxes());
    // The client goes before the player that it pumps. Both must be gone before the next case, as
    // StartRemote expects its new player to get the plain name, which a living player would still
    // hold.
    client.reset();
    remote.reset();
  }
}

TEST_F(DesktopControlsTest, PropertiesDescribeThePlayerAndItsItem) {
  StartRemote();
  {
    Value status(Get(kPlayerInterface, "PlaybackStatus"));
    EXPECT_EQ(status.String(), "Stopped");
    // This is the object path that MPRIS reserves for having no current track.
    EXPECT_EQ(TrackId(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    EXPECT_FALSE(Value(Get(kPlayerInterface, "CanPlay")).Bool());
  }
  remote->Choose(1);
  remote->Tick(1'000);
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Playing");
  // The LL makes the product 64 bits wide. In a 32-bit int, positions above 2'147'483 ms, about 35
  // minutes, would overflow when turned into microseconds.
  EXPECT_EQ(Value(Get(kPlayerInterface, "Position")).Int64(), remote->Playback().Position() * 1000LL);
  EXPECT_GT(Value(Get(kPlayerInterface, "Position")).Int64(), 0);
  {
    Value metadata(Get(kPlayerInterface, "Metadata"));
    Value length(metadata.Entry("mpris:length"));
    EXPECT_EQ(length.Int64(), kLength * 1000LL);
    Value title(metadata.Entry("xesam:title"));
    EXPECT_EQ(title.String(), "m");  // no tags: the file name without its extension
    Value url(metadata.Entry("xesam:url"));
    EXPECT_EQ(url.String(), app::FileUri("music/m.wav"));
    // The menu gives a relative name, but the URI must hold an absolute path, whose leading slash
    // is the third one here.
    EXPECT_EQ(url.String().rfind("file:///", 0), 0u);
    EXPECT_NE(TrackId(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
  }
  // The flags as they stand with the first of two items playing: there is a next item but no
  // previous one.
  const struct {
    const char* interface;
    const char* name;
    bool value;
  } flags[] = {
      {kRoot, "CanQuit", true},
      {kRoot, "CanRaise", true},
      {kRoot, "HasTrackList", false},
      {kPlayerInterface, "CanPlay", true},
      {kPlayerInterface, "CanPause", true},
      {kPlayerInterface, "CanSeek", true},
      {kPlayerInterface, "CanControl", true},
      {kPlayerInterface, "CanGoNext", true},
      {kPlayerInterface, "CanGoPrevious", false},
  };
  for (const auto& f : flags) EXPECT_EQ(Value(Get(f.interface, f.name)).Bool(), f.value) << f.name;
  EXPECT_EQ(Value(Get(kRoot, "Identity")).String(), "Skin Player");
  EXPECT_EQ(Value(Get(kRoot, "DesktopEntry")).String(), "net.skinplayer.SkinPlayer");
  const auto schemes = Value(Get(kRoot, "SupportedUriSchemes")).Strings();
  EXPECT_EQ(schemes, std::vector<std::string>{"file"});
  const auto types = Value(Get(kRoot, "SupportedMimeTypes")).Strings();
  for (const char* type : {"audio/wav", "audio/mpeg", "audio/ogg", "audio/opus", "audio/flac"}) {
    EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
  }
  EXPECT_EQ(Value(Get(kPlayerInterface, "Rate")).Double(), 1.0);

  GVariant* all =
      client->Call(kName, "org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", kPlayerInterface));
  ASSERT_NE(all, nullptr);
  // The reply is a tuple with the dictionary as its only child. The child comes with a reference
  // of its own, so the tuple can be released right after.
  Value dict(g_variant_get_child_value(all, 0));
  g_variant_unref(all);
  for (const char* name : {"PlaybackStatus", "Metadata", "Position", "CanSeek", "Volume", "MinimumRate"}) {
    Value entry(dict.Entry(name));
    EXPECT_NE(entry.value, nullptr) << name;
  }

  // Another item is another track.
  const std::string first = TrackId();
  remote->Choose(2);
  EXPECT_NE(TrackId(), first);
}

TEST_F(DesktopControlsTest, ChangesAndSeeksAreSignalled) {
  StartRemote();
  // Searches the signals received since the last clear. An empty status accepts any value of the
  // key; otherwise the value must be that very string. Child 1 of the signal is the dictionary of
  // changed properties, after the interface name.
  auto changed = [this](const char* key, const std::string& status) {
    for (const BusSignal& signal : client->signals) {
      if (signal.name != "PropertiesChanged") continue;
      Value properties(g_variant_get_child_value(signal.parameters, 1));
      Value entry(properties.Entry(key));
      if (!entry.value) continue;
      // The empty status is tested first, so Metadata, which is a dictionary, is never read as a
      // string.
      if (status.empty() || (g_variant_is_of_type(entry.value, G_VARIANT_TYPE_STRING) && entry.String() == status)) {
        return true;
      }
    }
    return false;
  };
  // Seeked carries a single 64-bit position in microseconds, and it has to match exactly.
  auto seeked = [this](std::int64_t us) {
    for (const BusSignal& signal : client->signals) {
      if (signal.name != "Seeked") continue;
      std::int64_t position = 0;
      g_variant_get(signal.parameters, "(x)", &position);
      if (position == us) return true;
    }
    return false;
  };

  remote->Choose(1);
  // The whole list is searched again on each try, so the two changes may come in one signal or in
  // two, in either order.
  EXPECT_TRUE(client->WaitFor([&] { return changed("PlaybackStatus", "Playing") && changed("Metadata", ""); }));
  client->ClearSignals();
  remote->Press(remote->Main().Image(Element::kPause));  // a press on the window is told too
  EXPECT_TRUE(client->WaitFor([&] { return changed("PlaybackStatus", "Paused"); }));

  // Signals pile up until they are cleared; without this an earlier one could satisfy the next
  // wait.
  client->ClearSignals();
  Call("Seek", g_variant_new("(x)", static_cast<gint64>(20'000'000)));
  EXPECT_TRUE(client->WaitFor([&] { return seeked(20'000'000); }));

  client->ClearSignals();
  const ImageView* track = remote->Main().Image(Element::kTrack);
  remote->ClickAt(track->Left() + track->Width() / 2, track->Top() + 2);  // a seek by the track
  // The expected position is read back from the playback, because the pixel that was clicked
  // decides which millisecond it is.
  const std::int64_t sought = remote->Playback().Position() * 1000LL;
  EXPECT_TRUE(client->WaitFor([&] { return seeked(sought); })) << sought;
}

TEST_F(DesktopControlsTest, SeeksStayWithinTheMediaAndMoveTheThumbAsTheTrackDoes) {
  StartRemote();
  remote->Choose(1);
  // Paused first, so that only the seeks move the position.
  remote->Press(remote->Main().Image(Element::kPause));
  const ImageView* track = remote->Main().Image(Element::kTrack);
  const ImageView* thumb = remote->Main().Image(Element::kThumb);
  // The thumb's left edge travels the track's width less its own width over the whole length. If
  // that were 100 pixels, 20'000 of 60'000 ms would give 33.3, which is cut to 33.
  const double pixels_per_ms = static_cast<double>(track->Width() - thumb->Width()) / kLength;
  // The cases run in order on one player, so each starts where the last one ended. Seek is
  // relative and clamped: 90 s back from 20 s stops at 0, and 500 s ahead stops at the length.
  // SetPosition is absolute and ignored when the track or the place is wrong, so the last three
  // cases keep the 30'000 set before them.
  const struct {
    const char* what;
    std::function<void()> act;
    int position;
  } cases[] = {
      {"forward", [&] { Call("Seek", g_variant_new("(x)", static_cast<gint64>(20'000'000))); }, 20'000},
      {"back before the start", [&] { Call("Seek", g_variant_new("(x)", static_cast<gint64>(-90'000'000))); }, 0},
      {"past the end", [&] { Call("Seek", g_variant_new("(x)", static_cast<gint64>(500'000'000))); }, kLength},
      {"to a place",
       [&] { Call("SetPosition", g_variant_new("(ox)", TrackId().c_str(), static_cast<gint64>(30'000'000))); }, 30'000},
      {"to a place of another track",
       [&] { Call("SetPosition", g_variant_new("(ox)", "/net/skinplayer/track/99", static_cast<gint64>(1'000'000))); },
       30'000},
      {"beyond the length",
       [&] {
         // A single microsecond beyond the length is already ignored, where a Seek that goes too
         // far is clamped to the end.
         Call("SetPosition", g_variant_new("(ox)", TrackId().c_str(), static_cast<gint64>(kLength * 1000LL + 1)));
       },
       30'000},
      {"before the start",
       [&] { Call("SetPosition", g_variant_new("(ox)", TrackId().c_str(), static_cast<gint64>(-1))); }, 30'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(remote->Playback().Position(), c.position);
    EXPECT_EQ(remote->ThumbOffset(), static_cast<int>(std::trunc(c.position * pixels_per_ms)));
    EXPECT_STREQ(LookName(remote->ModelLook()), "Paused");  // a paused media stays paused
  }
}

// The desktop is never told what is not so: a failed open leaves no track
// and nothing to press; a released thumb plays and says Playing; a seek onto
// the end ends the piece, and no position goes past the length.
TEST_F(DesktopControlsTest, TheDesktopIsToldOnlyWhatIsTrue) {
  StartRemote();
  // The second item was playable until now; from here on its open fails.
  remote->media.AddFailing("music/n.wav", "the file does not exist");
  remote->Choose(1);
  remote->Tick(1'000);
  // The first item is playing at this point, so the checks below also show that nothing of it,
  // neither status nor track nor position, outlives the failed open.
  remote->Choose(2);
  EXPECT_EQ(remote->Boxes().back(), "Cannot play \"music/n.wav\": the file does not exist");
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Stopped");
  EXPECT_EQ(TrackId(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
  for (const char* flag : {"CanPlay", "CanPause", "CanSeek"}) {
    EXPECT_FALSE(Value(Get(kPlayerInterface, flag)).Bool()) << flag;
  }
  EXPECT_EQ(Value(Get(kPlayerInterface, "Position")).Int64(), 0);
  const std::size_t boxes = remote->Boxes().size();
  // The calls themselves must succeed, yet change nothing: the status stays Stopped and no further
  // error box appears.
  for (const char* method : {"Play", "Pause", "PlayPause", "Stop"}) Call(method);
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Stopped");
  EXPECT_EQ(remote->Boxes().size(), boxes);

  remote->Choose(1);
  remote->Tick(1'000);
  remote->Press(remote->Main().Image(Element::kPause));
  client->ClearSignals();
  const ImageView* thumb = remote->Main().Image(Element::kThumb);
  remote->ClickAt(thumb->Left() + 2, thumb->Top() + 2);  // a press and release on the thumb
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Playing");
  Call("Pause");
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Paused");
  // The media is asked as well, since the pause has to reach it and not only the reported status.
  EXPECT_FALSE(remote->Playback().MediaPlaying());

  Call("Play");
  // From about one second, 500 s ahead lies past the 60 s of the piece, so the seek lands on its
  // end and playing turns into Paused. Another 5 s of ticks then leave the position alone, and
  // Play starts over from 0.
  Call("Seek", g_variant_new("(x)", static_cast<gint64>(500'000'000)));
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Paused");
  EXPECT_EQ(Value(Get(kPlayerInterface, "Position")).Int64(), kLength * 1000LL);
  remote->Tick(5'000);
  EXPECT_EQ(Value(Get(kPlayerInterface, "Position")).Int64(), kLength * 1000LL);
  Call("Play");
  EXPECT_EQ(remote->Playback().Position(), 0);
}

// The signals of PropertiesChanged that carry `key`.
std::vector<GVariant*> ChangesOf(const BusClient& client, const char* key) {
  std::vector<GVariant*> values;
  for (const BusSignal& signal : client.signals) {
    if (signal.name != "PropertiesChanged") continue;
    GVariant* properties = g_variant_get_child_value(signal.parameters, 1);
    // The lookup returns a new reference, which stays valid after the dictionary is released
    // below. The caller has to unreference every entry in the returned list.
    if (GVariant* entry = g_variant_lookup_value(properties, key, nullptr)) values.push_back(entry);
    g_variant_unref(properties);
  }
  return values;
}

// Whether a PropertiesChanged signal set `key` to `value`.
template <typename T>
bool ChangedTo(const BusClient& client, const char* key, T value) {
  // There is no early return on a match, because the loop has to reach and unreference every
  // entry.
  bool found = false;
  for (GVariant* entry : ChangesOf(client, key)) {
    // T picks the type that is read: a boolean for bool, a double for anything else. An entry of
    // another type counts as no match, and the check comes first because a GLib getter must not be
    // used on the wrong type.
    if constexpr (std::is_same_v<T, bool>) {
      found = found || (g_variant_is_of_type(entry, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(entry) == value);
    } else {
      found = found || (g_variant_is_of_type(entry, G_VARIANT_TYPE_DOUBLE) && g_variant_get_double(entry) == value);
    }
    g_variant_unref(entry);
  }
  return found;
}

// The media's loudness, clamped, kept for later items, changed from the
// keyboard as well, and told.
TEST_F(DesktopControlsTest, VolumeIsTheMediasAndIsSignalled) {
  StartRemote();
  EXPECT_EQ(Value(Get(kPlayerInterface, "Volume")).Double(), 1.0);
  remote->Choose(1);
  remote->media.ClearLog();
  // The cases build on one another. Values are clamped to the range 0 to 1, so -0.3 becomes 0 and
  // 3.0 becomes 1. Setting 1.0 when the volume is already 1.0 sends the media nothing, hence the
  // empty log and no signal to wait for.
  const struct {
    double set;
    double volume;
    std::vector<std::string> log;
  } cases[] = {
      {0.5, 0.5, {"volume 50%"}},   {-0.3, 0.0, {"volume 0%"}}, {3.0, 1.0, {"volume 100%"}}, {1.0, 1.0, {}},
      {0.25, 0.25, {"volume 25%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    client->ClearSignals();
    Value reply(client->Call(kName, "org.freedesktop.DBus.Properties", "Set",
                             g_variant_new("(ssv)", kPlayerInterface, "Volume", g_variant_new_double(c.set))));
    // A null reply would mean an error; a value out of range is clamped and still answered
    // normally.
    EXPECT_NE(reply.value, nullptr);
    EXPECT_EQ(Value(Get(kPlayerInterface, "Volume")).Double(), c.volume);
    EXPECT_EQ(remote->media.Log(), c.log);
    if (!c.log.empty()) {
      EXPECT_TRUE(client->WaitFor([&] { return ChangedTo(*client, "Volume", c.volume); }));
    }
    remote->media.ClearLog();
  }
  remote->Choose(2);
  // The second item opens its own media, which must be given the volume last set, 0.25.
  EXPECT_NE(std::find(remote->media.Log().begin(), remote->media.Log().end(), "volume 25%"), remote->media.Log().end());
  client->ClearSignals();
  // One press of the minus key takes off 0.1, from 0.25 to 0.15. ChangedTo compares without
  // tolerance, so the value signalled must be exactly that double.
  remote->player.display.PressCharacter(remote->Window(), '-');
  remote->Pump();
  EXPECT_TRUE(client->WaitFor([&] { return ChangedTo(*client, "Volume", 0.15); }));
}

// Next and Previous choose the neighbouring leaf of the level on show as a
// click on its slot would, and CanGoNext/CanGoPrevious say whether there is
// one, also after a change of level.
TEST_F(DesktopControlsTest, NextAndPreviousWalkTheLeavesOfTheLevel) {
  StartRemote();
  EXPECT_TRUE(Value(Get(kPlayerInterface, "CanGoNext")).Bool());
  EXPECT_FALSE(Value(Get(kPlayerInterface, "CanGoPrevious")).Bool());
  // The steps run in order on one player. The first Next finds nothing chosen and opens the first
  // leaf. At either end the call still succeeds, but nothing is opened and the slot stays. Slots
  // count from 0, where Choose counts from 1.
  const struct {
    const char* method;
    std::vector<std::string> opened;
    int selected_slot;
    bool can_go_next;
    bool can_go_previous;
  } steps[] = {
      {"Next", {"open music/m.wav"}, 0, true, false},
      {"Next", {"open music/n.wav"}, 1, false, true},
      {"Next", {}, 1, false, true},
      {"Previous", {"open music/m.wav"}, 0, true, false},
      {"Previous", {}, 0, true, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.method);
    remote->media.ClearLog();
    client->ClearSignals();
    Call(step.method);
    std::vector<std::string> opened;
    for (const std::string& command : remote->media.Log()) {
      // The log also holds other commands, such as play; the opens alone tell which item was
      // chosen.
      if (command.rfind("open ", 0) == 0) opened.push_back(command);
    }
    EXPECT_EQ(opened, step.opened);
    EXPECT_EQ(remote->player.run->Menu()->SelectedSlot(), step.selected_slot);
    EXPECT_EQ(Value(Get(kPlayerInterface, "CanGoNext")).Bool(), step.can_go_next);
    EXPECT_EQ(Value(Get(kPlayerInterface, "CanGoPrevious")).Bool(), step.can_go_previous);
  }
  // The last step cleared the signals and then changed nothing, so the change awaited here can
  // only come from this Next.
  Call("Next");
  EXPECT_TRUE(client->WaitFor([&] { return ChangedTo(*client, "CanGoPrevious", true); }));
}

TEST_F(DesktopControlsTest, OpenUriPlaysALocalFileAsAMenuItem) {
  StartRemote();
  // The space in the name has to survive the way into the URI and back: the log below must show
  // the plain path, and the title must read "away piece".
  const std::string path = CacheDir().path().string() + "/away piece.wav";
  remote->media.Add(path, kLength);
  remote->media.AddFailing(CacheDir().path().string() + "/gone.wav", "the file does not exist");
  std::string error;
  GVariant* reply =
      client->Call(kName, kPlayerInterface, "OpenUri", g_variant_new("(s)", app::FileUri(path).c_str()), &error);
  ASSERT_NE(reply, nullptr) << error;
  g_variant_unref(reply);
  EXPECT_EQ(remote->media.Log(), (std::vector<std::string>{"open " + path, "play"}));
  EXPECT_STREQ(LookName(remote->ModelLook()), "Playing");
  EXPECT_TRUE(remote->Main().Image(Element::kThumb)->Visible());
  EXPECT_TRUE(remote->TimerOn());
  {
    Value metadata(Get(kPlayerInterface, "Metadata"));
    EXPECT_EQ(Value(metadata.Entry("xesam:url")).String(), app::FileUri(path));
    EXPECT_EQ(Value(metadata.Entry("xesam:title")).String(), "away piece");
    EXPECT_EQ(metadata.Entry("mpris:artUrl"), nullptr) << "a file from outside the menu has no picture";
  }
  // Another scheme, a path without a scheme, and a file on another host. Each is refused before
  // the media is touched, so the log stays empty.
  const struct {
    const char* uri;
    const char* error;
  } refused[] = {
      {"http://example.org/a.wav", "InvalidArgs"},
      {"music/m.wav", "InvalidArgs"},
      {"file://otherhost/a.wav", "InvalidArgs"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.uri);
    remote->media.ClearLog();
    EXPECT_EQ(client->Call(kName, kPlayerInterface, "OpenUri", g_variant_new("(s)", r.uri), &error), nullptr);
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
    EXPECT_TRUE(remote->media.Log().empty());
  }
  // A file that cannot be played fails as a menu item's does, box and all.
  const std::string gone = app::FileUri(CacheDir().path().string() + "/gone.wav");
  EXPECT_EQ(client->Call(kName, kPlayerInterface, "OpenUri", g_variant_new("(s)", gone.c_str()), &error), nullptr);
  EXPECT_NE(error.find("the file does not exist"), std::string::npos) << error;
  EXPECT_NE(remote->Boxes().back().find("the file does not exist"), std::string::npos);
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Stopped");
}

// The item's normal picture, as a PNG written once into the cache folder.
TEST_F(DesktopControlsTest, TheArtUrlIsAPngOfTheItemsPicture) {
  StartRemote();
  remote->Choose(1);
  std::string art;
  {
    Value metadata(Get(kPlayerInterface, "Metadata"));
    art = Value(metadata.Entry("mpris:artUrl")).String();
  }
  const std::string prefix = "file://" + CacheDir().path().string() + "/";
  ASSERT_EQ(art.rfind(prefix, 0), 0u) << art;
  const std::string file = art.substr(7);
  const auto bytes = platform::ReadFileBytes(file);
  ASSERT_TRUE(bytes.has_value()) << file;
  const platform::raster::PngImage png = platform::raster::DecodePngImage(*bytes, "PNG");
  const auto& picture = remote->player.run->Menu()->Level().Child(0)->Picture(menu::ItemLook::kNormal);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(png.picture.width, picture->width);
  EXPECT_EQ(png.picture.height, picture->height);
  for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
    // With a mask, a pixel whose top byte is 0 isn't painted; without one every pixel is, whatever
    // its top byte holds. The PNG must therefore be fully opaque or fully clear at each pixel, and
    // the colour is compared only where it shows.
    const bool paints = !picture->has_mask || (picture->pixels[i] >> 24) != 0;
    // ASSERT stops at the first wrong pixel, where EXPECT would report every one of them.
    ASSERT_EQ(png.alpha[i], paints ? 255 : 0) << i;
    if (paints) {
      ASSERT_EQ(png.picture.pixels[i] & 0xFFFFFF, picture->pixels[i] & 0xFFFFFF) << i;
    }
  }
  // Written once: choosing it again leaves the file as it is.
  const auto written = std::filesystem::last_write_time(file);
  // The file's time is set back an hour, so a rewrite would show even if it came within the
  // clock's resolution. Choosing the other item in between makes the second choice a real change
  // of item.
  std::filesystem::last_write_time(file, written - std::chrono::hours(1));
  remote->Choose(2);
  remote->Choose(1);
  Value metadata(Get(kPlayerInterface, "Metadata"));
  EXPECT_EQ(Value(metadata.Entry("mpris:artUrl")).String(), art);
  EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1));
}

// At its natural end a piece shows Paused, and the desktop is told that and
// a position equal to the length.
TEST_F(DesktopControlsTest, AFinishedPieceIsPausedAtItsEnd) {
  StartRemote();
  remote->Choose(1);
  client->ClearSignals();
  // The loop makes 203 steps of 300 ms, 60'900 ms in all, so the clock runs 900 ms past the end
  // and the position must still equal the length.
  for (int elapsed = 0; elapsed <= kLength + 600; elapsed += 300) remote->Tick(300);
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Paused");
  EXPECT_EQ(Value(Get(kPlayerInterface, "Position")).Int64(), kLength * 1000LL);
  EXPECT_TRUE(client->WaitFor([&] {
    for (const BusSignal& signal : client->signals) {
      if (signal.name != "PropertiesChanged") continue;
      Value properties(g_variant_get_child_value(signal.parameters, 1));
      Value status(properties.Entry("PlaybackStatus"));
      if (status.value && status.String() == "Paused") return true;
    }
    return false;
  }));
}

// While an open waits nothing plays, and the desktop hears so at once; its
// Stop gives the open up, as the stop press does.
TEST_F(DesktopControlsTest, WhileAnOpenWaitsTheDesktopSeesNothingPlaying) {
  StartRemote();
  // With waits set, the open stays pending until FinishOpens is called, which gives the test time
  // to look at the player between the choice and the playing.
  remote->media.Set("music/n.wav", {.length = kLength, .waits = true});
  remote->Choose(1);
  remote->Tick(1'000);
  client->ClearSignals();
  remote->Choose(2);
  EXPECT_TRUE(client->WaitFor([this] { return !client->signals.empty(); })) << "the desktop was not told";
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Stopped");
  EXPECT_EQ(TrackId(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
  EXPECT_FALSE(Value(Get(kPlayerInterface, "CanPause")).Bool());

  // PlayPause neither starts the item nor gives up the open, which is still pending afterwards.
  // Stop is what ends it.
  Call("PlayPause");
  EXPECT_TRUE(remote->Playback().Opening());
  Call("Stop");
  EXPECT_FALSE(remote->Playback().Opening());
  // The open was given up before it finished, so its late completion must not start the item.
  remote->media.FinishOpens();
  remote->Pump();
  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Stopped");
  EXPECT_STREQ(LookName(remote->ModelLook()), "Idle");

  // The same item chosen again, this time without a Stop, plays as soon as its open finishes.
  remote->Choose(2);
  remote->media.FinishOpens();
  EXPECT_TRUE(client->WaitFor([this] { return Value(Get(kPlayerInterface, "PlaybackStatus")).String() == "Playing"; }));
  EXPECT_NE(TrackId(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

TEST_F(DesktopControlsTest, QuitEndsThePlayerAsTheCloseButtonDoes) {
  StartRemote();
  std::string error;
  // Quit belongs to the root interface, so Call, which uses the player interface, doesn't fit. The
  // reply must still arrive although the method ends the player.
  GVariant* reply = client->Call(kName, kRoot, "Quit", nullptr, &error);
  ASSERT_NE(reply, nullptr) << error;
  g_variant_unref(reply);
  EXPECT_TRUE(remote->player.run->Application().Terminated());
}

// The loop runs through the splash, so the desktop is answered while it
// shows; raising the player then brings the splash to the front.
TEST_F(DesktopControlsTest, AnsweredWhileTheSplashShows) {
  auto lines = DefaultSkinLines();
  lines[0] = "60000";
  // Built by hand, as StartRemote would use the default skin lines.
  remote =
      std::make_unique<PlaybackPlayer>(LeafMenu({"music/m.wav"}), lines, std::map<int, Size>{}, OnBus(bus.Address()));
  ASSERT_EQ(OwnedName(*remote), kName);
  client = std::make_unique<BusClient>(bus.Address(), [this] { remote->Pump(); });
  app::SplashWindow& splash = *remote->player.run->Splash();
  // Emptied so that a raise found in the log below comes from the Raise call and not from
  // start-up.
  remote->player.display.log.clear();

  EXPECT_EQ(Value(Get(kPlayerInterface, "PlaybackStatus")).String(), "Stopped");
  Call("PlayPause");  // nothing chosen: nothing to play
  std::string error;
  GVariant* reply = client->Call(kName, kRoot, "Raise", nullptr, &error);
  ASSERT_NE(reply, nullptr) << error;
  g_variant_unref(reply);
  const auto& log = remote->player.display.log;
  EXPECT_NE(std::find(log.begin(), log.end(), "raise " + std::to_string(splash.WindowId())), log.end());
  EXPECT_TRUE(splash.Visible());
  EXPECT_FALSE(remote->Main().Visible());
  EXPECT_STREQ(LookName(remote->ModelLook()), "Idle");

  remote->player.display.Advance(60'000);
  remote->Pump();
  EXPECT_TRUE(remote->Main().Visible());
  EXPECT_FALSE(splash.Visible());
}

TEST_F(DesktopControlsTest, ASecondPlayerTakesTheInstanceName) {
  StartRemote();
  // The plain name is held by the first player, so the second adds ".instance" and the process id
  // to it.
  auto second = StartPlayer(OnBus(bus.Address()));
  EXPECT_EQ(OwnedName(*second), std::string(kName) + ".instance" + std::to_string(getpid()));
}

TEST(DesktopControlsWithoutBus, ThePlayerRunsAsBeforeAndSaysSoOnce) {
  ::testing::internal::CaptureStderr();
  // Nothing listens at this path, so the connection fails and the player has to start without its
  // desktop controls.
  auto p = StartPlayer(OnBus("unix:path=/nonexistent/skin-player-test-bus"));
  // The wait comes before the capture ends, so a notice written only when the connection has
  // failed is still caught.
  const std::string name = OwnedName(*p);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(name, "");
  const std::string off = "media keys and desktop media controls are off";
  ASSERT_NE(said.find(off), std::string::npos) << said;
  // The second search starts one character after the first hit and must find nothing, so the
  // notice is written exactly once.
  EXPECT_EQ(said.find(off, said.find(off) + 1), std::string::npos) << said;
  p->Choose(1);
  EXPECT_STREQ(LookName(p->ModelLook()), "Playing");
  p->Press(p->Main().Image(Element::kPause));
  EXPECT_STREQ(LookName(p->PictureLook()), "Paused");
}

}  // namespace
}  // namespace testing_support
