#pragma once
// The framework's table of control classes: the one place that knows every
// control class of the core, the standard controls and the extra controls.

namespace Wui {

// Registers every framework control class, and the six short tags of the
// containers and layouts, with the control factory; once a process, however
// often it is called. Call it before the first layout is built.
void RegisterControlClasses();

}  // namespace Wui
