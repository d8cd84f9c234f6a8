#pragma once
// Declares the I/O and encoder dialogs in the form registry: the IO and
// Encoder picture buttons and the summary rows open them by name, and opening
// runs the dialog's own fill (Load) before it shows.
namespace zq {

class Application;

void InstallIODialogs(Application& app);

}  // namespace zq
