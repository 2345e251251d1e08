#pragma once

// The screens' window icon: a desktop computer, or the same with a trace on its screen.
enum class IconVariant { Computer, ComputerWithTrace };
