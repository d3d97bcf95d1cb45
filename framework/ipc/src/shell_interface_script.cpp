/*
 * Returns the script text from shell_interface_js.h as a view.
 */
#include "tovel/framework/shell_interface_script.h"

#include "shell_interface_js.h"

namespace tovel::framework {

std::string_view shell_interface_script() { return shell_interface_js; }

}  // namespace tovel::framework
