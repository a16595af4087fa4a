#include "platform/gui/application.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/image.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"

void TClassRegistry::RegisterStandardClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const TClassInfo* info :
         {&TComponent::StaticClassInfo(), &TControl::StaticClassInfo(), &TForm::StaticClassInfo(),
          &TLayout::StaticClassInfo(), &TShape::StaticClassInfo(), &TRectangle::StaticClassInfo(),
          &TLine::StaticClassInfo(), &TEllipse::StaticClassInfo(), &TText::StaticClassInfo(),
          &TImage::StaticClassInfo(), &TRSFmxSVGDocument::StaticClassInfo(),
          &TRSSVGImage::StaticClassInfo(), &TTimer::StaticClassInfo(),
          &TApplication::StaticClassInfo()})
        Register(*info);
}
