/*
 * Reads the menu text by its grammar and collects findings with byte offsets instead of building
 * nodes. The reading descends through ranges of one unchanged text, so offsets fit the text as
 * given: Node takes off blanks and an outer bracket, Body reads the pairs and then the sub-items,
 * Pair finds a key and Value the end of its value. A false result from these steps ends the whole
 * reading, but the findings made so far are kept and put in text order at the end.
 */
#include "menu/menu_review.h"

#include <algorithm>
#include <array>
#include <utility>

#include "menu/menu_grammar.h"
#include "menu/menu_node.h"
#include "platform/errors.h"
#include "platform/graphics/picture_loader.h"
#include "platform/text/convert.h"
#include "platform/text/utf8.h"

namespace menu {

namespace {

constexpr std::array<std::string_view, 3> kLooks = {"normally", "under the mouse", "when chosen"};
constexpr std::size_t kShownLimit = 24;
// This is the largest std::size_t, so a plain "found < end" rejects a failed search together with
// a hit past the range.
constexpr std::size_t kNone = std::string_view::npos;

// As the parser's trimming counts them.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

int KeyIndex(std::string_view word) {
  for (std::size_t i = 0; i < kMenuKeys.size(); ++i) {
    if (kMenuKeys[i] == word) return static_cast<int>(i);
  }
  return -1;
}

// "pict1, pict2, ..." as the table orders them.
std::string KeyOrder() {
  std::string order;
  for (const std::string_view key : kMenuKeys) order += (order.empty() ? "" : ", ") + std::string(key);
  return order;
}

// What an item's values say about its use, known once its sub-items are.
struct ItemValues {
  std::size_t music_offset = 0;
  std::string music;
};

class Reviewer {
 public:
  explicit Reviewer(std::string_view text) : text_(text) {}

  MenuReview Run() {
    const auto [begin, end] = Trimmed(0, text_.size());
    if (begin == end) {
      Mistake(0, "the menu is empty: expected the root item, starting with 'pict1='");
    } else {
      Node(begin, end, 0);
    }
    // NoteUse speaks about an item only after its sub-items were read, so its advice can land
    // behind findings with larger offsets. A stable sort restores text order and keeps findings at
    // one offset in the order they were made.
    std::stable_sort(review_.findings.begin(), review_.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return std::move(review_);
  }

 private:
  // Each reading step returns false where the reading must stop.
  bool Mistake(std::size_t offset, std::string message) {
    // The constant false lets a caller stop with "return Mistake(...)"; a caller that can read on
    // ignores it.
    review_.findings.push_back({offset, FindingKind::kMistake, std::move(message)});
    return false;
  }
  void Advice(std::size_t offset, std::string message) {
    review_.findings.push_back({offset, FindingKind::kAdvice, std::move(message)});
  }

  std::size_t SkipBlanks(std::size_t at, std::size_t end) const {
    while (at < end && IsBlank(text_[at])) ++at;
    return at;
  }
  std::pair<std::size_t, std::size_t> Trimmed(std::size_t begin, std::size_t end) const {
    begin = SkipBlanks(begin, end);
    while (end > begin && IsBlank(text_[end - 1])) --end;
    return {begin, end};
  }
  // Needs at <= end: the unsigned subtraction would wrap round otherwise and let a word match past
  // the range.
  bool StartsWith(std::size_t at, std::size_t end, std::string_view word) const {
    return end - at >= word.size() && text_.substr(at, word.size()) == word;
  }

  // As the parser matches them; kNone when there is none before `end`.
  std::size_t Match(std::size_t open, std::size_t end) const { return MatchBracket(text_, open, end); }

  // The innermost "[" left open is the likeliest one to lack its "]".
  bool Unclosed(std::size_t open, std::size_t end) {
    // Called when the bracket at `open` has no match, so at least that one stays on the stack and
    // back() is valid. In "[a[b" the bracket at 2 is named; in "[a[b]" that one is closed, so the
    // one at 0 is.
    std::vector<std::size_t> opened;
    for (std::size_t i = open; i < end; ++i) {
      if (text_[i] == '[') {
        opened.push_back(i);
      } else if (text_[i] == ']' && !opened.empty()) {
        opened.pop_back();
      }
    }
    return Mistake(opened.back(), "expected a ']' to close this '['");
  }

  std::string Found(std::size_t at, std::size_t end) const {
    if (at >= end) return end == text_.size() ? "the end of the text" : "the end of the item";
    if (IsLineBreak(text_[at])) return "a line break";
    // Shows at most 24 bytes of the line. Stepping back can make it shorter: a two-byte character
    // on bytes 23 and 24, counted from 0, is left out whole, which leaves 23 bytes.
    std::size_t stop = at;
    while (stop < end && stop - at < kShownLimit && !IsLineBreak(text_[stop])) ++stop;
    // Cut before a character, never inside one.
    while (stop < end && stop > at && (static_cast<unsigned char>(text_[stop]) & 0xC0) == 0x80) --stop;
    const bool cut = stop < end && !IsLineBreak(text_[stop]);
    return Quoted(std::string(text_.substr(at, stop - at)) + (cut ? "..." : ""));
  }

  // [begin, end) is an item's text as the parser cuts it: blanks around it
  // go, and a bracketed text gives the inside of its first group.
  bool Node(std::size_t begin, std::size_t end, int level) {
    // The range must hold more than blanks, or text_[b] would read outside it; Run and Body check
    // that before they call.
    const auto [b, e] = Trimmed(begin, end);
    if (text_[b] != '[') return Body(b, e, true, level);
    const std::size_t close = Match(b, e);
    if (close == kNone) return Unclosed(b, e);
    if (close == b + 1)
      return Mistake(b, "'[]' holds no item: expected an item's pairs inside, starting with 'pict1='");
    // This does not stop the reading: the parser cuts the group out and drops the rest of the
    // item's text, so the inside can still be followed.
    if (const std::size_t after = SkipBlanks(close + 1, e); after != e) {
      Advice(after, level == 0 ? "the text after the root item's closing ']' is ignored"
                               : "the text after this item's inner ']' is ignored");
    }
    // The inside of a group is not trimmed again.
    return Body(b + 1, close, false, level);
  }

  bool Body(std::size_t begin, std::size_t end, bool trimmed, int level) {
    std::size_t at = begin;
    ItemValues item;
    for (int key = 0; key < static_cast<int>(kMenuKeys.size()); ++key) {
      if (!Pair(at, end, key, level, item)) return false;
    }
    int count = 0;
    for (;;) {
      const std::size_t next = SkipBlanks(at, end);
      if (next == end) {
        // Taking a group trims what is left of the body, trailing blanks
        // too; blanks that no group follows become an item with nothing in it.
        if (!trimmed && count == 0 && next > at) {
          return Mistake(at,
                         "expected ']' right after the last ';': the player reads the blanks before it as "
                         "an empty sub-item");
        }
        break;
      }
      if (text_[next] == ']') return Mistake(next, "this ']' closes no '['");
      if (text_[next] != '[') {
        return Mistake(next, "expected '[' to start a sub-item, or the end of the item, found " + Found(next, end));
      }
      if (count == kMaxChildren) {
        return Mistake(next, "a level holds at most " + std::to_string(kMaxChildren) + " items: this is item " +
                                 std::to_string(kMaxChildren + 1));
      }
      // An item at level 64 may exist but may not hold sub-items, which also bounds the recursion
      // through Node.
      if (level == kMaxMenuDepth) {
        return Mistake(next, "the menu is nested deeper than " + std::to_string(kMaxMenuDepth) + " levels");
      }
      const std::size_t close = Match(next, end);
      if (close == kNone) return Unclosed(next, end);
      if (close == next + 1)
        return Mistake(next, "'[]' holds no item: expected an item's pairs inside, starting with 'pict1='");
      if (const auto [b, e] = Trimmed(next + 1, close); b == e) {
        return Mistake(next, "expected an item inside these brackets, starting with 'pict1='");
      }
      if (!Node(next + 1, close, level + 1)) return false;
      ++count;
      at = close + 1;
    }
    if (level > 0) NoteUse(item, count);
    return true;
  }

  // Reads "key=value;" at `at` and moves past it. A misspelt or extra key
  // is noted and read on; a key out of its place stops the reading, since
  // the parser then shifts every value that follows.
  bool Pair(std::size_t& at, std::size_t end, int key, int level, ItemValues& item) {
    const std::string name(kMenuKeys[static_cast<std::size_t>(key)]);
    // The parser deletes the key and the "=" but not the blank in front: " left=5;" leaves the
    // value " 5". Reading goes on after the finding, since the key itself is where it is expected.
    if (at < end && IsBlank(text_[at])) {
      const std::size_t next = SkipBlanks(at, end);
      if (StartsWith(next, end, name)) {
        const bool line_break = std::any_of(text_.begin() + static_cast<std::ptrdiff_t>(at),
                                            text_.begin() + static_cast<std::ptrdiff_t>(next), IsLineBreak);
        Mistake(at, std::string(line_break ? "a line break" : "a blank") + " before '" + name +
                        "' becomes part of its value");
      }
      at = next;
    }
    // Each turn stops, reads a value or skips one extra pair, so the loop ends. When pict1 is due,
    // "color=red;pict1=a.bmp;" skips to the pict1 after the ";", while "pic1=a.bmp;pict2=b.bmp;"
    // has another key there, so a.bmp is taken as the value of pict1.
    while (!StartsWith(at, end, name)) {
      std::size_t word_end = at;
      while (word_end < end && !IsBlank(text_[word_end]) && std::string_view("=;[]").find(text_[word_end]) == kNone) {
        ++word_end;
      }
      const std::string_view word = text_.substr(at, word_end - at);
      if (word.empty() || word_end == end || text_[word_end] != '=') {
        return Mistake(at, "expected '" + name + "=', found " + Found(at, end));
      }
      if (KeyIndex(word) >= 0) {
        return Mistake(
            at, "expected '" + name + "', found '" + std::string(word) + "': the keys come in the order " + KeyOrder());
      }
      Mistake(at, AsciiLower(word) == name
                      ? "expected '" + name + "', found '" + std::string(word) + "': keys are written in lower case"
                      : "unknown key '" + std::string(word) + "', expected '" + name + "'");
      const std::size_t semicolon = text_.find(';', word_end);
      // Also false when the ";" is missing or belongs to text behind this item, since its offset
      // is then not below `end`.
      if (semicolon < end && StartsWith(semicolon + 1, end, name)) {
        at = semicolon + 1;  // an extra pair before the expected one
        continue;
      }
      at = word_end + 1;  // a misspelt key: its value is the expected one's
      return Value(at, end, key, level, item, true);
    }
    at += name.size();
    // Blanks are passed over only if they lead to "="; otherwise `at` stays put and the check
    // below points right behind the key. "pict10=a.bmp;" stops there too, at the "0".
    if (at < end && IsBlank(text_[at])) {
      if (const std::size_t next = SkipBlanks(at, end); next < end && text_[next] == '=') {
        Mistake(at, "a blank after '" + name + "' becomes part of its value");
        at = next;
      }
    }
    if (at >= end || text_[at] != '=') return Mistake(at, "expected '=' after '" + name + "'");
    ++at;
    return Value(at, end, key, level, item, false);
  }

  // Where a value runs on past the end its author meant: a line break, a
  // bracket, or the next key with its "=".
  std::size_t RunOn(std::size_t begin, std::size_t end) const {
    // A key counts only with its "=" and not at the value's very start: "my left.mp3" passes, but
    // "a.bmppict2=b.bmp" is cut at pict2. Brackets count because the parser matches them even
    // inside values.
    for (std::size_t i = begin; i < end; ++i) {
      const char c = text_[i];
      if (IsLineBreak(c) || c == '[' || c == ']') return i;
      if (i == begin) continue;
      for (const std::string_view key : kMenuKeys) {
        if (StartsWith(i, end, key) && i + key.size() < end && text_[i + key.size()] == '=') return i;
      }
    }
    return kNone;
  }

  // After a misspelt key the player reads the key into the value, so what
  // the value lacks is not worth a note.
  bool Value(std::size_t& at, std::size_t end, int key, int level, ItemValues& item, bool misspelt) {
    const std::size_t found = text_.find(';', at);
    const std::size_t semicolon = found < end ? found : kNone;
    const std::size_t run_on = RunOn(at, semicolon == kNone ? end : semicolon);
    if (semicolon == kNone || run_on != kNone) {
      // Stepping back over blanks puts the place right behind the value: in "left=5  top=6;" that
      // is after the 5, not at top.
      std::size_t place = run_on == kNone ? end : run_on;
      while (place > at && IsBlank(text_[place - 1])) --place;
      return Mistake(place, "expected ';' after the value of " + std::string(kMenuKeys[static_cast<std::size_t>(key)]));
    }
    const std::string_view value = text_.substr(at, semicolon - at);
    if (!misspelt || !value.empty()) CheckValue(at, value, key, level, item);
    at = semicolon + 1;
    return true;
  }

  // Findings made here do not stop the reading: the value's extent is already known, so the next
  // pair can be read whatever this one holds.
  void CheckValue(std::size_t offset, std::string_view value, int key, int level, ItemValues& item) {
    const std::string name(kMenuKeys[static_cast<std::size_t>(key)]);
    if (static_cast<std::size_t>(key) < kMusicKey) {
      if (value.empty()) {
        // The root's pictures are never shown.
        if (level > 0)
          Advice(offset,
                 "empty picture name: the item shows nothing " + std::string(kLooks[static_cast<std::size_t>(key)]));
        return;
      }
      review_.pictures.push_back({offset, std::string(value)});
      // A name gets one finding at most, the first that fits. Blanks are all bytes up to 32, so a
      // tab in front is reported as a blank, and one in the middle as a control character.
      if (IsBlank(value.front())) {
        Mistake(offset, "picture name " + Quoted(value) + " begins with a blank");
      } else if (IsBlank(value.back())) {
        Mistake(offset, "picture name " + Quoted(value) + " ends with a blank");
      } else if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 32; })) {
        Mistake(offset, "picture name " + Quoted(value) + " holds a control character");
      } else {
        try {
          platform::CheckPictureExtension(value);
        } catch (const platform::PictureError&) {
          Mistake(offset,
                  "expected a picture file (.bmp, .jpg, .jpeg, .gif, .ico, .wmf or .emf), found " + Quoted(value));
        }
      }
    } else if (static_cast<std::size_t>(key) == kMusicKey) {
      item.music_offset = offset;
      item.music = value;
      if (!value.empty() && IsBlank(value.front())) {
        Advice(offset, "media name " + Quoted(value) + " begins with a blank");
      } else if (!value.empty() && IsBlank(value.back())) {
        Advice(offset, "media name " + Quoted(value) + " ends with a blank");
      }
    } else {
      // Tried only for its error; the number is not needed. The parser applies the same conversion
      // to left and top.
      try {
        platform::StrToInt(value);
      } catch (const platform::ConvertError&) {
        Mistake(offset, "expected an integer as the value of " + name + ", found " +
                            (value.empty() ? std::string("nothing") : Quoted(value)));
      }
    }
  }

  // A click either opens a level or chooses a leaf, so an item should have sub-items or media;
  // both or neither gives advice.
  void NoteUse(const ItemValues& item, int count) {
    if (count == 0 && item.music.empty()) {
      Advice(item.music_offset, "the item has no sub-items and names no media: clicking it plays nothing");
    } else if (count > 0 && !item.music.empty()) {
      Advice(item.music_offset, "the item opens a level, so its media " + Quoted(item.music) + " is never played");
    }
  }

  std::string_view text_;
  MenuReview review_;
};

}  // namespace

// The result owns its strings, so `text` has to stay alive only during the call.
MenuReview ReviewMenuText(std::string_view text) { return Reviewer(text).Run(); }

TextPlace PlaceInText(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (text[i] == '\n' || (text[i] == '\r' && !crlf)) {
      ++line;
      line_start = i + 1;
    }
  }
  int column = 1;
  // In "é;" the ";" lies at byte 2 but in column 2, as the "é" takes two bytes. A byte that does
  // not decode counts as one column, which also keeps the loop moving.
  for (std::size_t at = line_start; at < offset; ++column) {
    const auto c = platform::DecodeUtf8At(text, at);
    at += c ? c->size : 1;
  }
  return {line, column};
}

}  // namespace menu
