// Menus: a menu bar or popup menu holding items; an item is an action, with a submenu once
// it has items of its own.
#pragma once

#include <memory>

#include "platform/gui/gui_module.h"

class QMenuBar;

namespace gui::qt {

std::unique_ptr<MenuPeer> makeMenuPeer(bool bar);
std::unique_ptr<MenuItemPeer> makeMenuItemPeer(MenuItemEvents& events);
// The bar of a menu made as one, else nil.
QMenuBar* menuBarOf(MenuPeer& menu);

}  // namespace gui::qt
