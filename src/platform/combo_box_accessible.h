#pragma once

// Screen readers on Linux hear a drop-down list named by the item it shows. From this call on,
// every list is named by its own accessible name or else by its caption (the label whose buddy it
// is), and tells its item as its value.
void NameListsByCaption();
