// Windows' high-contrast mode. While it is on, the controls that paint
// colours of their own (the header's white, the status panel's black and
// its state colours) paint the system's colours instead, so that the user's
// scheme decides every pair of text and background.
#pragma once

#include <functional>

namespace ui {

// Whether high contrast is on, as last read.
bool HighContrast();
// Reads it again; the main window calls this when the system's colours or
// settings change.
void RefreshHighContrast();
// Answers the question instead of Windows (an empty function: Windows
// again), and reads it anew. For tests: not every Windows implementation
// can switch high contrast on.
void SetHighContrastQuery(std::function<bool()> query);

} // namespace ui
