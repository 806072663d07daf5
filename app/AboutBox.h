#pragma once

#include <string>

class QWidget;

namespace kalvano {

class Engine;

// The About box: name, version, links, credits and the engine module the
// program found (and whether it runs). Modal over the owner.
void ShowAboutBox(QWidget* owner, const Engine& engine);

// The module text of the About box: the modules the program speaks to, then
// the engine's version when it is enabled, marked when it runs.
std::u16string AboutModuleText(const Engine& engine);

}  // namespace kalvano
