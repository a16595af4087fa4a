#pragma once

#include <QStringList>

class TComponent;

// The debugging dump of the object tree, as TAppTools formats it: our
// components seen through its node view.
QStringList GuiTreeDumpLines(TComponent* root);
// Writes the dump at DEBUG.
void GuiTreeDump(TComponent* root);
// Lets TAppTools::guiTreeDump(QObject*) describe the layer's objects when
// given a control's graphics item or a form's window.
void InstallGuiTreeDump();
