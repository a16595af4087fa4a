#include "platform/gui/application.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/control.h"
#include "platform/gui/effects.h"
#include "platform/gui/form.h"
#include "platform/gui/image.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/animation.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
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
          &TApplication::StaticClassInfo(), &TEffect::StaticClassInfo(),
          &TShadowEffect::StaticClassInfo(), &TBlurEffect::StaticClassInfo(),
          // styled controls, animations and actions
          &TAnimation::StaticClassInfo(), &TFloatAnimation::StaticClassInfo(),
          &TColorAnimation::StaticClassInfo(), &TStyledControl::StaticClassInfo(),
          &TTextControl::StaticClassInfo(), &TLabel::StaticClassInfo(), &TPanel::StaticClassInfo(),
          &TGroupBox::StaticClassInfo(), &TButton::StaticClassInfo(), &TSpeedButton::StaticClassInfo(),
          &TCheckBox::StaticClassInfo(), &TProgressBar::StaticClassInfo(),
          &TAniIndicator::StaticClassInfo(), &TTrackBar::StaticClassInfo(), &TSpinBox::StaticClassInfo(),
          &TFlowLayout::StaticClassInfo(), &TExpander::StaticClassInfo(), &TEdit::StaticClassInfo(), &TMemo::StaticClassInfo(),
          &TCustomScrollBox::StaticClassInfo(), &TScrollBox::StaticClassInfo(),
          &TVertScrollBox::StaticClassInfo(), &THorzScrollBox::StaticClassInfo(),
          &TListBoxItem::StaticClassInfo(), &TListBox::StaticClassInfo(), &TPopup::StaticClassInfo(),
          &TComboBox::StaticClassInfo(), &TTabItem::StaticClassInfo(), &TTabControl::StaticClassInfo(),
          &TAction::StaticClassInfo(), &TActionList::StaticClassInfo()})
        Register(*info);
}
