#pragma once
// Numbered copies of a tag or serial plate: a group of entities copied in a
// grid, every text of copy i carrying the number start + i * step in place of
// its longest run of "#".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::paths {

// Most entities one call makes (copies times group size); more is refused
// with a ValueError rather than exhausting memory. The dialog's 2000 copies of
// a group of 100 entities stay below it.
inline constexpr long long MAX_NUMBERED_ENTITIES = 500000;

// Widest zero fill a number gets; a wider `pad` is refused with a ValueError
// rather than building a text of that size.
inline constexpr long long MAX_NUMBER_WIDTH = 1000;

// txt with its longest run of "#" (the leftmost of equally long runs) replaced
// by n zero-filled to `pad` (when given and not 0) or to the run's length; the
// other runs stay. Without "#", the bare number (zero-filled to `pad`). The
// fill goes after a minus sign and never cuts a longer number.
std::string numbered_text(std::string_view txt, long long n, std::optional<long long> pad = std::nullopt);

// What sequence_copies gives back.
struct NumberedCopies {
    std::vector<geom::MutableEntityPtr> copies;
    // Why there are no copies although some were asked for ("The tag has no
    // outline to measure."); empty otherwise.
    std::string problem;
};

// `count` copies of ents, copy i numbered start + i * step, `cols` to a row:
// copy i is moved by (col * (w + gap_x), -row * (h + gap_y)), with w and h the
// size of the group's box (taken once, before renumbering), so copy 0 lies on
// the group and rows run downwards. The copies hold copy 0's entities in the
// order of ents, then copy 1's, and so on; each is new, with a fresh id and its
// source's cut side and lead override. Texts get numbered_text and rebuild
// their outlines; but when some text of the group carries a "#", the texts
// without one are copied as they are. No copies for an empty group or a count
// of 0 or less; none, with `problem` set, for a group without any segment (it
// has no size to lay copies out by). ValueError for cols below 1, gaps or
// positions that are not finite, numbers beyond 64 bits, a pad above
// MAX_NUMBER_WIDTH, or more than MAX_NUMBERED_ENTITIES entities. The sources
// are never changed.
NumberedCopies sequence_copies(const std::vector<geom::EntityPtr>& ents, long long start, long long count,
                               long long step, long long cols, double gap_x, double gap_y,
                               std::optional<long long> pad = std::nullopt);

}  // namespace zorncad::generators::paths
