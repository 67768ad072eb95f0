#include "game/home/GiftBox.h"

void GiftBox::OpentBox() {
    if (opened) return;
    opened = true;
    if (acFinish) acFinish();
}
