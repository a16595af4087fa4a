#pragma once

#include <QStringList>

class TComponent;

// The object tree under root as the log's debugging dump writes it: one line
// per object (two blanks of indent per level, "$$" first so that the log
// writes it without its line header), objects with children opening and
// closing an element, every visual control with its visibility and its
// rectangle in the window.
QStringList GuiTreeDumpLines(TComponent* root);

// Writes GuiTreeDumpLines between the start and end banners at DEBUG.
void GuiTreeDump(TComponent* root);
