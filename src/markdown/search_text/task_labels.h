// The plain-text labels of task-list items, which the pass chain writes as
// the checkboxes' aria-label.
#pragma once

#include "src/markdown/event_list.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvo::markdown {

// One entry per task-list marker of `events`, a text's parse with the
// page's features, in document order: the plain text of the marker's own
// item (not of the items of lists nested in it), its white space runs
// collapsed to single spaces; none when that is empty.
std::vector<std::optional<std::string>> collect_task_item_labels(const EventList &events);

} // namespace zarvo::markdown
