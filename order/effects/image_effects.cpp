#include "order/effects/image_effects.h"

#include "xml/serializer/xml_serializer.h"

LC_RTTI_IMPLEMENT(TImageEffects)
{
    b.Prop(QStringLiteral("Operations"), &TImageEffects::Operations, &TImageEffects::SetOperations);
}

void ImageEffectsClassesRegister(TXMLSerializer& serializer)
{
    serializer.ClassRegister<TImageEffects>(QStringLiteral("ImageEffects"));
    serializer.ClassRegister<TImageEffectOpItem>(QStringLiteral("ImageEffectOpItem"));
}
