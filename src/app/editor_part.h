#pragma once
#include <cstddef>

class TForm1;

// Builds the editor pages of the window if they are not there yet (app/main_window.cpp).
void EnsureEditorPages(const TForm1& form);

// A control of an editor page ("Box Config", "Encoders", "Buttons", "Help"). A window may build
// those pages after its first paint; whoever reaches one of their controls first has the pages
// built, so every caller finds the control there, whenever it asks.
template <class T>
class EditorPart {
 public:
  explicit EditorPart(const TForm1* form) : form_(form) {}
  EditorPart(const EditorPart&) = default;
  EditorPart& operator=(const EditorPart&) = default;
  EditorPart& operator=(T* control) {
    control_ = control;
    return *this;
  }

  T* get() const {
    if (!control_) EnsureEditorPages(*form_);
    return control_;
  }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }

 private:
  const TForm1* form_;
  T* control_ = nullptr;
};

// A row of such controls, as LEDPattern_CB or SROUT_Map.
template <class T, std::size_t N>
class EditorParts {
 public:
  explicit EditorParts(const TForm1* form) : form_(form) {}

  T*& operator[](std::size_t i) {
    EnsureEditorPages(*form_);
    return controls_[i];
  }
  T* operator[](std::size_t i) const {
    EnsureEditorPages(*form_);
    return controls_[i];
  }
  T* const* begin() const {
    EnsureEditorPages(*form_);
    return controls_;
  }
  T* const* end() const { return begin() + N; }
  static constexpr std::size_t size() { return N; }

 private:
  const TForm1* form_;
  T* controls_[N] = {};
};
