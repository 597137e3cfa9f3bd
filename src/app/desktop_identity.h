#pragma once

// How the desktop knows the program: the launcher it was started from (the taskbar's entry,
// Wayland's app id) and the icon of its windows. Call once the application object exists.
void SetDesktopIdentity();
