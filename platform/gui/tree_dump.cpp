/*
 * Presents components to the TAppTools dump as a tree of read-only nodes. A node borrows its
 * component, so the component has to outlive it, and makes each child node afresh on request. The
 * two dump functions start from a root component; the installed factory starts from a QObject and
 * looks up the component behind it.
 */
#include "platform/gui/tree_dump.h"

#include "foundation/tools/app_tools.h"
#include "platform/gui/control.h"
#include "platform/gui/form.h"

#include <memory>

namespace {

class TComponentTreeNode : public IGuiTreeNode
{
public:
    explicit TComponentTreeNode(const TComponent* c) : fC(c) {}

    QString ClassName() const override { return fC->ClassName(); }
    QString ComponentName() const override { return fC->Name(); }
    QString StyleName() const override { return fC->StyleName(); }
    bool IsStored() const override { return fC->Stored(); }
    bool IsVisualControl() const override { return control() != nullptr; }
    bool IsVisible() const override { return control() && control()->Visible(); }
    // Only for visual controls: control() is dereferenced unchecked, so IsVisualControl() must
    // hold first.
    TUpdateRect UpdateRect(double& left, double& top, double& width, double& height) const override
    {
        // Computed when asked: never due for recalculation.
        const TRectF r = control()->AbsoluteRect();
        // Empty means all four values are zero, and the outputs stay unwritten. A 0x0 control at
        // (15,25) still counts as a rectangle.
        if (r.left() == 0 && r.top() == 0 && r.width() == 0 && r.height() == 0)
            return TUpdateRect::empty;
        left = r.left();
        top = r.top();
        width = r.width();
        height = r.height();
        return TUpdateRect::rect;
    }
    int ChildCount() const override { return int(fC->Children().size()); }
    std::unique_ptr<IGuiTreeNode> Child(int index) const override
    {
        return std::make_unique<TComponentTreeNode>(fC->Children().at(size_t(index)));
    }

private:
    const TControl* control() const { return dynamic_cast<const TControl*>(fC); }

    const TComponent* fC;
};

}

QStringList GuiTreeDumpLines(TComponent* root)
{
    if (!root)
        return {};
    return TAppTools::guiTreeDumpLines(TComponentTreeNode(root));
}

void GuiTreeDump(TComponent* root)
{
    if (root)
        TAppTools::guiTreeDump(TComponentTreeNode(root));
}

void InstallGuiTreeDump()
{
    TAppTools::SetGuiTreeNodeFactory([](QObject* object) -> std::unique_ptr<IGuiTreeNode> {
        const TComponent* c = TControl::FromGraphicsItem(object);
        // Neither a control's item nor a form's window: the factory answers null.
        if (!c)
            c = TForm::FromWidget(object);
        return c ? std::make_unique<TComponentTreeNode>(c) : nullptr;
    });
}
