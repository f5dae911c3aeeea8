// SPDX-License-Identifier: GPL-2.0-or-later
// Says whether the X server shows a pointer where the pointer is now, for the window tests: a
// hidden pointer is a cursor whose every pixel is transparent.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "pointer_state: cannot open the display\n");
    return 1;
  }
  int event_base = 0;
  int error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "pointer_state: the X server has no XFIXES\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) {
    std::fprintf(stderr, "pointer_state: no cursor image\n");
    return 1;
  }
  bool visible = false;
  const unsigned long pixels = static_cast<unsigned long>(image->width) * image->height;
  // Each pixel is ARGB in an unsigned long: any alpha at all is a visible pointer.
  for (unsigned long i = 0; i < pixels; ++i) visible = visible || (image->pixels[i] >> 24) != 0;
  std::printf("%s %ux%u\n", visible ? "shown" : "hidden", image->width, image->height);
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
