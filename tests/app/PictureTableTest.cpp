#include "app/PictureTable.h"

#include <gtest/gtest.h>

namespace {

// Every picture a command uses is drawn: from the installed Tango theme in its sizes where the
// table names one, otherwise by the program itself. None is blank.
TEST(PictureTable, EveryUsedPictureIsThere)
{
    const int used[] = {0,  1,  2,  3,  4,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                        21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 34, 35, 36, 37, 38, 45, 46, 47};
    for (int index : used) {
        const QIcon icon = PictureTable::picture(index);
        ASSERT_FALSE(icon.isNull()) << index;
        const QImage image = icon.pixmap(16, 16).toImage();
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(painted) << index;
        if (!PictureTable::iconName(index).isEmpty()) {
            EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32))) << index << " comes from the theme";
            // Theme files are read when a size is first drawn; each size and mode must still come out.
            EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32)) << index;
            EXPECT_NE(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage(), image) << index << " greys out";
        }
    }
    EXPECT_FALSE(PictureTable::picture(99).isNull()) << "an unknown index still gets a drawn picture";
    EXPECT_FALSE(PictureTable::programIcon().availableSizes().isEmpty());
}

} // namespace
