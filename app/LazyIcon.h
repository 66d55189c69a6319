#pragma once

#include <QIcon>
#include <functional>

// An icon whose picture is made the first time it is drawn or measured, for the many commands
// and controls a window makes while it starts but shows only later.
QIcon iconMadeWhenDrawn(std::function<QIcon()> make);
