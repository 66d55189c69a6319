#pragma once

#include <QTabBar>

// The alphabet strip under the contact list: 27 tabs that must fit beside each other at any font
// size, so each is as narrow as its letter allows rather than padded as the style would.
class LetterTabBar : public QTabBar
{
public:
    explicit LetterTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};
