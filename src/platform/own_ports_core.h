#pragma once

namespace ports {

// The names our programs' MIDI clients carry in a patchbay.
inline constexpr const char* kEditorInClient = "Knobrig64E Editor In";
inline constexpr const char* kEditorOutClient = "Knobrig64E Editor Out";
inline constexpr const char* kEditorClient = "Knobrig64E Editor";  // one client with both ports
inline constexpr const char* kToolInClient = "knobrig64e In";
inline constexpr const char* kToolOutClient = "knobrig64e Out";

inline constexpr const char* kOwnClients[] = {kEditorInClient, kEditorOutClient, kEditorClient, kToolInClient,
                                              kToolOutClient};

}  // namespace ports
