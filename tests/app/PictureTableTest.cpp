#include "app/PictureTable.h"

#include "addressbook/TEditAddressForm.h"
#include "app/ActionTable.h"
#include "app/SecondaryWindows.h"
#include "notes/CategoryTree.h"
#include "planner/TEditAppointmentForm.h"
#include "tests/app/FormFixture.h"

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>
#include <set>

namespace {

// Painted pixels: a blank picture has none.
int paintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

// Every picture index the program shows: the commands', the two lists' items and the category folders.
std::set<int> usedPictures()
{
    std::set<int> used{PictureTable::kUncompletedItem, PictureTable::kContactItem, CategoryTree::Image,
                       CategoryTree::SelectedImage};
    for (const ActionRow& row : actionTable())
        used.insert(row.imageIndex);
    return used;
}

// Each picture comes from the installed theme in its sizes or is drawn by the program for what
// it shows (colour swatches, the check mark); none is blank or a placeholder.
TEST(PictureTable, EveryUsedPictureIsARealPicture)
{
    for (int index : usedPictures()) {
        const PictureTable::Source source = PictureTable::source(index);
        EXPECT_NE(source, PictureTable::Source::Placeholder) << index;
        const QIcon icon = PictureTable::picture(index);
        ASSERT_FALSE(icon.isNull()) << index;
        const QImage image = icon.pixmap(16, 16).toImage();
        EXPECT_GT(paintedPixels(image), 16) << index;
        if (source == PictureTable::Source::Theme) {
            EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32))) << index;
            // Theme files are read when a size is first drawn; each size and mode must still come out.
            EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32)) << index;
            EXPECT_NE(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage(), image) << index << " greys out";
        }
    }
    EXPECT_EQ(PictureTable::source(99), PictureTable::Source::Placeholder) << "an index nobody uses";
    EXPECT_FALSE(PictureTable::programIcon().availableSizes().isEmpty());
}

TEST(PictureTable, NetworkBrowserHasNinePicturesAndTellsItsFourNodeKindsApart)
{
    const QList<QIcon> pictures = PictureTable::networkPictures();
    ASSERT_EQ(pictures.size(), 9);
    for (const QIcon& picture : pictures)
        EXPECT_FALSE(picture.pixmap(16, 16).isNull());
    // Network or share, the root, a workgroup, a computer.
    const int used[] = {2, 3, 6, 7};
    for (int a : used) {
        for (int b : used) {
            if (a < b) {
                EXPECT_NE(pictures[a].pixmap(16, 16).toImage(), pictures[b].pixmap(16, 16).toImage()) << a << " " << b;
            }
        }
    }
}

// The pictures of the windows that are not commands: the appointment window's heading.
TEST_F(FormFixture, AppointmentWindowShowsItsPicture)
{
    QDialog* window = form->windows().EditAppointmentForm();
    ASSERT_NE(window, nullptr);
    auto* picture = window->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(picture, nullptr);
    const QPixmap shown = picture->pixmap();
    EXPECT_EQ(shown.size(), QSize(32, 32));
    EXPECT_GT(paintedPixels(shown.toImage()), 64);
}

// And the contact window's six pages, each with its picture beside the heading.
TEST_F(FormFixture, ContactWindowPagesShowTheirPictures)
{
    QDialog* window = form->windows().EditAddressForm();
    ASSERT_NE(window, nullptr);
    const QList<QLabel*> pictures = window->findChildren<QLabel*>(QStringLiteral("PageIcon"));
    ASSERT_EQ(pictures.size(), 6);
    for (int page = 0; page < pictures.size(); ++page) {
        const QPixmap shown = pictures[page]->pixmap();
        EXPECT_EQ(shown.size(), QSize(32, 32)) << page;
        EXPECT_GT(paintedPixels(shown.toImage()), 64) << page;
    }
}

} // namespace
