#pragma once
// The job file read as it is made: the document's entities go to the
// engine's reader on a thread of its own, a few thousand at a time, while
// the next objects of the drawing are converted beside it.
#include <functional>

#include "torvex/intake/records.h"
#include "torvex/rules/cut_rules.h"
#include "zorncad/files/dxf_export.h"

namespace zorncad::cam {

// What the engine reads of the document that `make` hands to the sink it is
// given (as stream_dxf_document does), as torvex::intake::DocReader reads it
// with `rules`. The reader's failures and make's pass on in the order of the
// entities: one the reader meets in entities made before make failed passes
// on first.
torvex::intake::LoadResult read_as_made(const torvex::rules::CutRules& rules,
                                        const std::function<void(const files::DxfDocumentSink&)>& make);

}  // namespace zorncad::cam
