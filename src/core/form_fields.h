#pragma once
// What a question page's form holds, as the browser view reads it back.

#include <QString>

#include <array>

namespace quoba {

// What the user left in the page's form "frm".
struct FormFields {
    bool read = false;                 // false when the page could not be read in time
    int radio_checked = -1;            // index from 0 in group "radio1", -1 for none
    std::array<bool, 7> checked{};     // check boxes "ans1".."ans6" at 1..6
    QString fill_text;                 // text box "txt_fill"
};

}  // namespace quoba
