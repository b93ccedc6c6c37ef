// The common dialogs as the toolkit's own: file, colour, font, print and page set-up
// dialogs, and a modeless find and replace dialog of our own. Need a widget application,
// on its thread.
#pragma once

#include <optional>

#include "platform/ui/common_dialogs.h"

namespace gui::qt {

std::optional<ui::FileChoice> chooseFile(const ui::FileRequest& request);
std::optional<ui::ColorChoice> chooseColor(const ui::ColorRequest& request);
std::optional<ui::Font> chooseFont(const ui::FontRequest& request);
std::optional<ui::PrintChoice> choosePrinter(const ui::PrintRequest& request);
std::optional<ui::PageLayout> choosePageSetup(const ui::PageSetupRequest& request);
// Shows the dialog and returns at once; it deletes itself when it ends.
bool openFindDialog(const ui::FindRequest& request, ui::FindListener listener);

}  // namespace gui::qt
