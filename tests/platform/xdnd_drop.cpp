// A file manager's drop, for the window checks: drops one file on an X window through the XDND
// protocol (version 5) as a file manager does, offering it as a text/uri-list, and waits for the
// window to say it has finished with the drop. Exits 0 once the window took the file, 1 when it
// refused it or did not answer within the bound.
//
// usage: xdnd_drop WINDOW_ID FILE

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr long kXdndVersion = 5;
constexpr auto kBound = std::chrono::seconds(10);

struct Atoms {
  Atom enter, position, status, drop, finished, selection, actionCopy, uriList;
};

void sendClientMessage(Display* display, Window target, Atom type, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) {
    event.xclient.data.l[i] = data[i];
  }
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

// The next event for the source window, or false once the bound has passed.
bool nextEvent(Display* display, std::chrono::steady_clock::time_point deadline, XEvent& event) {
  while (XPending(display) == 0) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      return false;
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    timeval wait{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ConnectionNumber(display), &readable);
    select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
  }
  XNextEvent(display, &event);
  return true;
}

// Hands the file's URI to the window that asks for the selection's content.
void answerRequest(Display* display, const XSelectionRequestEvent& request, const Atoms& atoms,
                   const std::string& uris) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;
  if (request.target == atoms.uriList) {
    XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(uris.data()),
                    static_cast<int>(uris.size()));
    reply.xselection.property = request.property;
  }
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xdnd_drop WINDOW_ID FILE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xdnd_drop: no display\n");
    return 1;
  }
  const Window target = std::strtoul(argv[1], nullptr, 0);
  const std::string uris = std::string("file://") + argv[2] + "\r\n";
  const Atoms atoms{
      XInternAtom(display, "XdndEnter", False),      XInternAtom(display, "XdndPosition", False),
      XInternAtom(display, "XdndStatus", False),     XInternAtom(display, "XdndDrop", False),
      XInternAtom(display, "XdndFinished", False),   XInternAtom(display, "XdndSelection", False),
      XInternAtom(display, "XdndActionCopy", False), XInternAtom(display, "text/uri-list", False)};
  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, atoms.selection, source, CurrentTime);
  // Over the middle of the window, in the root window's coordinates.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, target, &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);
  const long sourceId = static_cast<long>(source);
  sendClientMessage(display, target, atoms.enter,
                    {sourceId, kXdndVersion << 24, static_cast<long>(atoms.uriList), 0, 0});
  sendClientMessage(display, target, atoms.position,
                    {sourceId, 0, (static_cast<long>(x) << 16) | y, CurrentTime,
                     static_cast<long>(atoms.actionCopy)});
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  XEvent event{};
  bool dropped = false;
  while (nextEvent(display, deadline, event)) {
    if (event.type == ClientMessage && event.xclient.message_type == atoms.status && !dropped) {
      if ((event.xclient.data.l[1] & 1) == 0) {
        std::fprintf(stderr, "xdnd_drop: the window refuses the file\n");
        return 1;
      }
      sendClientMessage(display, target, atoms.drop, {sourceId, 0, CurrentTime, 0, 0});
      dropped = true;
    } else if (event.type == SelectionRequest) {
      answerRequest(display, event.xselectionrequest, atoms, uris);
    } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
      const bool taken = (event.xclient.data.l[1] & 1) != 0;
      XCloseDisplay(display);
      return taken ? 0 : 1;
    }
  }
  std::fprintf(stderr, "xdnd_drop: the window did not finish the drop in time\n");
  return 1;
}
