#pragma once

#include <QIcon>

// The note editor's command pictures, by picture index (0 to 16).
namespace ToolbarImages {

QIcon picture(int index);

} // namespace ToolbarImages
