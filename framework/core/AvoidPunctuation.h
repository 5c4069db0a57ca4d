#pragma once
// A text widget that keeps punctuation marks from starting a line: before a line that starts with
// one, a space is put ahead of the previous character so that the layout carries that character
// over together with the mark. A text is adjusted once; the adjusted text is not adjusted again, so
// the widget settles even where the space cannot move the mark.
#include "platform/ui/Graphics.h"

#include <string>

class AvoidPunctuation : public platform::Text {
public:
    std::u32string CullList = U"！？，。《》）：“”‘’、；+-";
    void Refresh();

protected:
    void onFrame() override { Refresh(); }

private:
    std::string lastAdjusted;
};
