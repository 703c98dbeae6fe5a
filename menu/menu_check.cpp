/*
 * Runs the parser and the review over the same text and merges what they give into one list of
 * notes. The parse alone settles refusal, and that verdict turns the review's mistakes into errors
 * or leaves them as warnings. Notes are gathered with their offsets, sorted, and only then given
 * places.
 */
#include "menu/menu_check.h"

#include <algorithm>

#include "platform/errors.h"

namespace menu {

namespace {

struct PlacedNote {
  std::size_t offset;
  MenuNote note;
};

}  // namespace

MenuCheck CheckMenuText(const std::string& text, const PictureLoader& load, const MenuItemObserver& observer) {
  std::optional<std::string> failed_picture;
  // Records the name and rethrows, since the handler around the parse keeps only the message.
  // Exceptions of other types pass through both handlers to the caller.
  auto watched_load = [&](const std::string& name) {
    try {
      return load(name);
    } catch (const platform::Exception&) {
      failed_picture = name;
      throw;
    }
  };
  MenuCheck check;
  std::string refusal;
  try {
    check.tree = ParseMenu(text, watched_load, observer);
  } catch (const platform::Exception& error) {
    refusal = error.what();
  }
  const bool refused = check.Refused();

  const MenuReview review = ReviewMenuText(text);
  std::vector<PlacedNote> placed;
  bool explained = false;
  for (const Finding& finding : review.findings) {
    const bool error = refused && finding.kind == FindingKind::kMistake;
    explained = explained || error;
    placed.push_back({finding.offset, {error, std::nullopt, finding.message}});
  }
  if (refused && failed_picture) {
    // A picture the text names as written; one the parser took from a
    // misread value is explained by the mistake that shifted it.
    const auto named = std::find_if(review.pictures.begin(), review.pictures.end(),
                                    [&](const PictureValue& picture) { return picture.name == *failed_picture; });
    // A mistake already noted at the picture's own offset stands for it, so one spot does not get
    // two errors.
    if (named != review.pictures.end()) {
      const bool noted = std::any_of(review.findings.begin(), review.findings.end(), [&](const Finding& finding) {
        return finding.offset == named->offset && finding.kind == FindingKind::kMistake;
      });
      if (!noted) placed.push_back({named->offset, {true, std::nullopt, refusal}});
      explained = true;
    }
  }
  // Stable, so notes at one offset keep the review's order, with the picture's note after them.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const PlacedNote& a, const PlacedNote& b) { return a.offset < b.offset; });
  for (PlacedNote& note : placed) {
    note.note.place = PlaceInText(text, note.offset);
    check.notes.push_back(std::move(note.note));
  }
  // Keeps a refused text from ending up with warnings only.
  if (refused && !explained) check.notes.push_back({true, std::nullopt, refusal});
  return check;
}

}  // namespace menu
