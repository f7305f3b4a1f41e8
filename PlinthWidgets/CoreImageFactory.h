#pragma once

#include <QtGui/QImage>

// The library's own named images.
namespace CoreImageFactory {

enum class ImageName { syncSpinner, syncSpinnerSmall };

// The resource name: the case's name with a capital first letter, plus "Template" for the
// template form (a mask whose colour the view chooses). Null when the resource is missing.
QString resourceName(ImageName name, bool isTemplate);
QImage image(ImageName name, bool isTemplate);

} // namespace CoreImageFactory
