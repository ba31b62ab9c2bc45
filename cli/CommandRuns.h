#pragma once

#include "cli/Command.h"

// The commands of the command line, each a function of its invocation (see Commands.cpp for
// what each does).
namespace cli {

[[nodiscard]] int RunList(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunShow(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunFind(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunAdd(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunImport(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunExport(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunEdit(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunRemove(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunExtract(const Invocation& invocation, const Context& context);
[[nodiscard]] int RunCheck(const Invocation& invocation, const Context& context);

}  // namespace cli
