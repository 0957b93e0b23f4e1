// Which heading and section rows stand above a row.
#ifndef GRIDWEAVE_SECTION_WALK_H_
#define GRIDWEAVE_SECTION_WALK_H_

#include <cstddef>

#include "model/result_store.h"

/// The heading and section rows above the row at hand, as a walk over the
/// items in order meets them: a heading row (item 1 among them) stands over
/// every row below it up to the next heading row, a section row over those
/// up to the next heading or section row.  The survey and the comparison
/// with a baseline mark a heading or section row that holds a test row
/// that differs or changed; the rows name their group.
class SectionWalk {
 public:
  /// Meets item \a i, of the kind \a kind.
  void meet(size_t i, RowKind kind) {
    if (kind == RowKind::Heading) {
      heading_ = i;
      section_ = 0;
    } else if (kind == RowKind::Section) {
      section_ = i;
    }
  }
  /// Starts again before the first item.
  void restart() { heading_ = section_ = 0; }
  /// Calls \a hold with each row that stands over the test row met last:
  /// its heading row and its section row, where there is one.
  template <typename Hold>
  void forEachHolder(Hold hold) const {
    if (heading_)
      hold(heading_);
    if (section_)
      hold(section_);
  }
  /// The nearest section or heading row above the row met last, item 1
  /// aside; 0 for none.
  size_t group() const {
    return section_ ? section_ : heading_ > 1 ? heading_ : 0;
  }

 private:
  size_t heading_ = 0;
  size_t section_ = 0;
};

#endif  // GRIDWEAVE_SECTION_WALK_H_
