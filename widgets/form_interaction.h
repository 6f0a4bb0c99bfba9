// Where every window gets its Interaction. The program installs a source that gives each window
// a QtInteraction bound to it; tests install one scripted Interaction for all windows.
#pragma once

#include <functional>

class Interaction;
class QWidget;

using InteractionSource = std::function<Interaction&(QWidget* window)>;

void SetInteractionSource(InteractionSource source);
Interaction& FormInteraction(QWidget* window);
