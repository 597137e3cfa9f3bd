#pragma once
#include "bank/bank_image.h"

class TForm1;

namespace editor {

// The box-wide options as the "Box Config" page shows them.
bank::GlobalOptions ShownGlobalOptions(const TForm1& f);

}  // namespace editor
