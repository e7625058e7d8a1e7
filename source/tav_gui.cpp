// The window toolkit on FLTK 1.3: each control object owns one FLTK widget placed in its form's
// client area and turns the widget's callbacks into the messages of its form's procedure. Windows
// are shown only once the X display opened; until then (and in tests) the controls keep their state
// and notify exactly as when shown. Leans on FLTK and Xlib (for a display check that cannot exit).
#include "tav_gui.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Table.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tav_sys.h"

// Shared id counter for every control attached with an id and for every menu command; each takes
// it pre-incremented, so the first id handed out is 151 and no two of them share one.
int _internal_Ids = 150;
// When set, it replaces the file chooser: it gets the save flag and the form's current path, may
// change the path, and returns whether to go on.
bool (*TAV_GUIFileDialogHook)(bool save, std::string& path) = nullptr;
// Receives the function keys that reach a dialog window, with the form, a code from 0x70 (F1) to
// 0x7B (F12) and true on press.
void (*TAV_GUIKeyHook)(TAV_GUIForm* form, int key, bool down) = nullptr;

namespace {

// TAV_GUIMenu::Attach grows a dialog window by this height and moves its client area down by it.
const int kMenuHeight = 25;
// Height left above each tab page for the strip of tab captions.
const int kTabStrip = 25;
const int kStatusHeight = 22;
// The closed drop-down is always this tall, whatever height its creator asks for.
const int kComboHeight = 22;
// The frame and caption of a dialog window around its client area.
const int kFrameW = 6, kFrameH = 29;

// Cached so that only the first TAV_GUIDisplay call tries to open the display, and a failed try is
// never repeated.
int g_display_state = 0;  // 0 not tried, 1 open, -1 none

// Builds a widget outside any group: FLTK adds new widgets to the current group and every group
// makes itself current.
// The text size of dialog controls (the toolkit's default is larger).
const int kTextSize = 12;

// FL_NORMAL_SIZE is set before each construction so the new widget takes kTextSize as its default
// size. The current group is cleared again afterwards because a group's constructor makes itself
// current, and later widgets would otherwise land inside it.
template <class T, class... A>
T* Make(A... args) {
  FL_NORMAL_SIZE = kTextSize;
  Fl_Group::current(nullptr);
  T* w = new T(args...);
  Fl_Group::current(nullptr);
  return w;
}

// The top-level window of a dialog form: F1 to F12 go to the key hook, and the close button
// becomes a close message to the form's procedure.
class FormWindow : public Fl_Double_Window {
 public:
  FormWindow(int w, int h, TAV_GUIForm* owner) : Fl_Double_Window(w, h), owner_(owner) {
    callback(Closed, this);
  }
  // Keys no control used come up to the window.
  int handle(int event) override {
    if (event == FL_KEYBOARD || event == FL_KEYUP) {
      const int key = Fl::event_key();
      // F1 is FL_F + 1 and becomes 0x70; F12 becomes 0x7B. The key counts as used even when no
      // hook is set, so it goes no further.
      if (key >= FL_F + 1 && key <= FL_F + 12) {
        if (TAV_GUIKeyHook) TAV_GUIKeyHook(owner_, 0x6F + (key - FL_F), event == FL_KEYBOARD);
        return 1;
      }
    }
    return Fl_Double_Window::handle(event);
  }

 private:
  // Replacing FLTK's default window callback means the window is not hidden here; it stays up
  // unless the form's procedure hides it.
  static void Closed(Fl_Widget*, void* data) {
    // Escape is not a close: dialogs here have no cancel.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<FormWindow*>(data)->owner_->Send(TAV_GUI_WM_CLOSE, 0, 0);
  }
  TAV_GUIForm* owner_;
};

// The state of one key event as the keyboard would deliver it, given back when done.
class KeyEvent {
 public:
  // Saves FLTK's global event fields and puts a synthetic key in their place. State is zeroed so
  // no modifier applies. The destructor restores the saved values when the scope ends, so later
  // real events are unaffected. Copying is deleted so the restore happens once.
  KeyEvent(int keysym, char* text, int length)
      : key_(Fl::e_keysym), length_(Fl::e_length), state_(Fl::e_state), text_(Fl::e_text) {
    Fl::e_keysym = keysym;
    Fl::e_text = text;
    Fl::e_length = length;
    Fl::e_state = 0;
  }
  ~KeyEvent() {
    Fl::e_keysym = key_;
    Fl::e_text = text_;
    Fl::e_length = length_;
    Fl::e_state = state_;
  }
  KeyEvent(const KeyEvent&) = delete;
  KeyEvent& operator=(const KeyEvent&) = delete;

 private:
  int key_, length_, state_;
  char* text_;
};

// False when stat fails or when the path names something other than a directory, such as a plain
// file.
bool FolderExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "a/b.txt" gives "a", "/x" gives "/", "name" gives "." and "dir/" gives "dir".
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

}  // namespace

bool TAV_GUIDisplay() {
  // After the first call this returns the cached answer; a missing or empty DISPLAY counts as no
  // display.
  if (g_display_state) return g_display_state > 0;
  // Marked as none before the checks, so each early return leaves the failure cached.
  g_display_state = -1;
  const char* name = getenv("DISPLAY");
  if (!name || !*name) return false;
  // FLTK's own opening ends the program when the display is missing; test it first.
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    fprintf(stderr, "developer windows: display %s cannot be opened\n", name);
    return false;
  }
  // Hands the already opened connection to FLTK so it does not open one of its own.
  fl_open_display(display);
  g_display_state = 1;
  return true;
}

// A non-empty CI variable makes the run unattended even when a display exists. Otherwise this
// calls TAV_GUIDisplay, which may open the display as a side effect.
bool TAV_GUIUnattended() {
  const char* ci = getenv("CI");
  if (ci && *ci) return true;
  return !TAV_GUIDisplay();
}

void TAV_GUIPump() {
  // Handles pending events without waiting, and only once the display is open.
  if (g_display_state > 0) Fl::check();
}

// ---- control

void TAV_GUIControl::Attach(Fl_Widget* w, TAV_GUIForm* form, int x, int y, bool take_id) {
  widget = w;
  parent = form;
  // Only controls that take an id get a fresh one; sunken lines and child forms keep theirs.
  if (take_id) id = ++_internal_Ids;
  // Positions are relative to the form's client area, so its screen origin is added. Without a
  // form or client area the widget is not added to any group and not moved.
  if (form && form->client) {
    form->client->add(w);
    w->position(form->client->x() + x, form->client->y() + y);
  }
}

void TAV_GUIControl::Command(int code) {
  // wparam packs the id and notification code, and lparam carries this control; without a parent
  // nothing is sent.
  if (parent) parent->Send(TAV_GUI_WM_COMMAND, TAV_GUI_MAKEWPARAM(id, code), reinterpret_cast<long>(this));
}

void TAV_GUIControl::Key(int key, bool down) {
  if (!widget) return;
  // Starts from the widget itself when it is a window, then climbs to the outermost window, which
  // FLTK needs as the target of the event.
  Fl_Window* top = widget->as_window() ? widget->as_window() : widget->window();
  while (top && top->window()) top = top->window();
  char none[1] = {0};
  // Codes 0x70 to 0x7B turn back into FL_F + 1 to FL_F + 12, the inverse of FormWindow::handle;
  // any other value goes through as the key symbol, with empty text.
  KeyEvent event(key >= 0x70 && key <= 0x7B ? FL_F + (key - 0x6F) : key, none, 0);
  // Focus goes to the widget so FLTK offers the key to it first; keys it does not use go up to the
  // window's handle and from there to the key hook.
  Fl::focus(widget);
  Fl::handle(down ? FL_KEYBOARD : FL_KEYUP, top);
}

void TAV_GUIControl::SetText(const char* text) {
  if (!widget) return;
  // copy_label keeps its own copy of the text, so the caller's buffer may go away; null becomes
  // empty.
  widget->copy_label(text ? text : "");
  widget->redraw();
}

std::string TAV_GUIControl::GetText() const {
  return widget && widget->label() ? widget->label() : "";
}

void TAV_GUIControl::SetVisible(bool show) {
  if (!widget) return;
  if (show) widget->show();
  else widget->hide();
}

// visible() reads only the widget's own flag, so this can be true while a containing group or
// window is hidden.
bool TAV_GUIControl::GetVisible() const { return widget && widget->visible(); }

void TAV_GUIControl::SetEnabled(bool on) {
  if (!widget) return;
  if (on) widget->activate();
  else widget->deactivate();
}

// active() reads only the widget's own flag, not whether a containing group is deactivated.
bool TAV_GUIControl::GetEnabled() const { return widget && widget->active(); }

void TAV_GUIControl::Move(int x, int y, int w, int h) {
  if (!widget) return;
  // Uses the same client-relative coordinates as Attach; with no parent client area they are taken
  // as absolute.
  int ox = parent && parent->client ? parent->client->x() : 0;
  int oy = parent && parent->client ? parent->client->y() : 0;
  widget->resize(ox + x, oy + y, w, h);
}

// ---- form

TAV_GUIForm::TAV_GUIForm(const char* caption, int x, int y, int w, int h, TAV_GUIFormStyle style,
                         TAV_GUIForm* parent_form, bool visible, bool centred)
    : caption_(caption ? caption : "") {
  // A form that is not centred counts as already placed, so SetVisible keeps the given position.
  placed_ = !centred;
  top_level = style == TAV_GUI_FORM_DIALOG;
  if (top_level) {
    // The given size includes the frame and caption, so the client area is smaller: 400 by 300
    // gives 394 by 271. A size no larger than the frame is used as it is.
    int cw = w > kFrameW ? w - kFrameW : w, ch = h > kFrameH ? h - kFrameH : h;
    window = Make<FormWindow>(cw, ch, this);
    window->copy_label(caption_.c_str());
    if (!centred) window->position(x, y);
    // The client area fills the window from its corner until a menu bar pushes it down.
    client = Make<Fl_Group>(0, 0, cw, ch);
    client->resizable(nullptr);
    window->add(client);
    window->resizable(nullptr);
    // widget is the window itself, so the base control operations act on the whole dialog.
    widget = window;
    // The parent form is only recorded; the window is not put inside it.
    parent = parent_form;
  } else {
    // A child form is a group placed inside its parent form's client area, and it takes no id.
    client = Make<Fl_Group>(0, 0, w, h);
    client->resizable(nullptr);
    Attach(client, parent_form, x, y, false);
    if (!visible) client->hide();
  }
}

long TAV_GUIForm::Send(unsigned message, unsigned wparam, long lparam) {
  // A form with no procedure answers every message with 0.
  return proc ? proc(this, message, wparam, lparam) : 0;
}

void TAV_GUIForm::SetText(const char* text) {
  // The caption is stored here, so GetText works for child forms too, whose captions are not
  // shown.
  caption_ = text ? text : "";
  if (window) window->copy_label(caption_.c_str());
}

std::string TAV_GUIForm::GetText() const { return caption_; }

void TAV_GUIForm::SetVisible(bool show) {
  // Child forms only show or hide their group.
  if (!top_level) {
    TAV_GUIControl::SetVisible(show);
    return;
  }
  if (!show) {
    if (window->shown()) window->hide();
    return;
  }
  // Without a display the dialog is not shown, but its controls still keep state and notify.
  if (!TAV_GUIDisplay()) return;
  // Centred the first time; later it comes back where it was left.
  if (!placed_) window->position((Fl::w() - window->w()) / 2, (Fl::h() - window->h()) / 2);
  placed_ = true;
  window->show();
}

void TAV_GUIForm::Focus() {
  // Acts only on a dialog that is already shown; show() again raises it before focus is taken.
  if (!top_level || !window->shown()) return;
  window->show();
  window->take_focus();
}

int TAV_GUIForm::ClientWidth() const { return client ? client->w() : 0; }
int TAV_GUIForm::ClientHeight() const { return client ? client->h() : 0; }
int TAV_GUIForm::WindowHeight() const { return window ? window->h() : 0; }

// Gives the largest right and bottom edges of the client area's direct children, relative to its
// origin. A child at offset 10 that is 80 wide gives a right edge of 90. With no children both
// stay 0.
void TAV_GUIForm::ContentExtent(int& right, int& bottom) const {
  right = bottom = 0;
  if (!client) return;
  for (int i = 0; i < client->children(); i++) {
    const Fl_Widget* c = client->child(i);
    if (c->x() + c->w() - client->x() > right) right = c->x() + c->w() - client->x();
    if (c->y() + c->h() - client->y() > bottom) bottom = c->y() + c->h() - client->y();
  }
}

// ---- buttons and boxes

namespace {
void ButtonPressed(Fl_Widget*, void* data) {
  // Routed through Click so a real press and a call to Click in code send the same command.
  static_cast<TAV_GUIButton*>(data)->Click();
}
// The widget has already toggled its own value by the time this runs, so the callback only
// notifies.
void CheckPressed(Fl_Widget*, void* data) {
  static_cast<TAV_GUICheckBox*>(data)->Command(TAV_GUI_BN_CLICKED);
}
}  // namespace

TAV_GUIButton::TAV_GUIButton(TAV_GUIForm& form, const char* caption, int x, int y, int w, int h) {
  Fl_Button* b = Make<Fl_Button>(0, 0, w, h);
  b->copy_label(caption);
  b->callback(ButtonPressed, this);
  Attach(b, &form, x, y, true);
}

void TAV_GUIButton::Click() { Command(TAV_GUI_BN_CLICKED); }

TAV_GUICheckBox::TAV_GUICheckBox(TAV_GUIForm& form, const char* caption, int x, int y, int w, int h) {
  Fl_Check_Button* b = Make<Fl_Check_Button>(0, 0, w, h);
  b->copy_label(caption);
  b->callback(CheckPressed, this);
  Attach(b, &form, x, y, true);
}

void TAV_GUICheckBox::SetCheck(bool on) {
  // Changes the mark only and sends no notification.
  static_cast<Fl_Button*>(widget)->value(on ? 1 : 0);
}

bool TAV_GUICheckBox::GetCheck() const { return static_cast<Fl_Button*>(widget)->value() != 0; }

void TAV_GUICheckBox::Click() {
  // Toggles the mark the way a press would, then notifies.
  SetCheck(!GetCheck());
  Command(TAV_GUI_BN_CLICKED);
}

TAV_GUIRadioButton::TAV_GUIRadioButton(TAV_GUIForm& form, const char* caption, int x, int y, int w,
                                       int h) {
  Fl_Round_Button* b = Make<Fl_Round_Button>(0, 0, w, h);
  b->type(FL_RADIO_BUTTON);
  b->copy_label(caption);
  b->callback(CheckPressed, this);
  Attach(b, &form, x, y, true);
}

void TAV_GUIRadioButton::SetCheckRadio(bool on) {
  Fl_Button* b = static_cast<Fl_Button*>(widget);
  // setonly clears the other radio buttons in the same FLTK group. Here that group is the form's
  // client area, so all radio buttons of one form make one set.
  if (on) b->setonly();
  else b->value(0);
}

void TAV_GUIRadioButton::Click() {
  SetCheckRadio(true);
  Command(TAV_GUI_BN_CLICKED);
}

TAV_GUILabel::TAV_GUILabel(TAV_GUIForm& form, const char* caption, int x, int y, int w, int h) {
  Fl_Box* b = Make<Fl_Box>(0, 0, w, h);
  // The text sits at the left inside the box rather than in its centre.
  b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  b->copy_label(caption);
  Attach(b, &form, x, y, true);
}

namespace {
void TextChanged(Fl_Widget*, void* data) {
  static_cast<TAV_GUITextBox*>(data)->Command(TAV_GUI_EN_CHANGE);
}
}  // namespace

TAV_GUITextBox::TAV_GUITextBox(TAV_GUIForm& form, const char* text, int x, int y, int w, int h) {
  Fl_Input* in = Make<Fl_Input>(0, 0, w, h);
  in->value(text);
  // The callback runs on every edit, not only on Enter or on leaving the field.
  in->when(FL_WHEN_CHANGED);
  in->callback(TextChanged, this);
  // The edit field is kept apart from widget because in a number box widget is the surrounding
  // group.
  input = in;
  Attach(in, &form, x, y, true);
}

void TAV_GUITextBox::SetText(const char* text) {
  static_cast<Fl_Input_*>(input)->value(text ? text : "");
  // Setting the text in code also sends a change notification, just as typing does.
  TextChanged(input, this);
}

std::string TAV_GUITextBox::GetText() const {
  const char* v = static_cast<Fl_Input_*>(input)->value();
  return v ? v : "";
}

// Each character goes straight to the field's handle as one keyboard event, skipping focus and
// window routing, so the number box's digit filter still applies. Null types nothing.
void TAV_GUITextBox::Type(const char* keys) {
  Fl_Widget* in = input;
  for (const char* k = keys ? keys : ""; *k; ++k) {
    // One key press as the keyboard delivers it: its symbol and its text.
    char text[2] = {*k, 0};
    KeyEvent event(static_cast<unsigned char>(*k), text, 1);
    in->handle(FL_KEYBOARD);
  }
}

namespace {
void SpinUp(Fl_Widget*, void* data) { static_cast<TAV_GUINumberBox*>(data)->Spin(1); }
void SpinDown(Fl_Widget*, void* data) { static_cast<TAV_GUINumberBox*>(data)->Spin(-1); }

// A length of 0 counts as all digits.
bool AllDigits(const char* text, int length) {
  for (int i = 0; i < length; i++)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The number box's edit field: digits only, typed or pasted (no sign, no point, no hex); keys that
// edit or move (their text is empty or a control character) and shortcuts work as usual.
class DigitInput : public Fl_Input {
 public:
  DigitInput(int w, int h) : Fl_Input(0, 0, w, h) {}
  int handle(int event) override {
    const char* text = Fl::event_text();
    const int length = Fl::event_length();
    // A paste holding any non-digit is refused as a whole: "12a" inserts nothing.
    if (event == FL_PASTE && text && !AllDigits(text, length)) return 1;
    // Printable text that is not all digits is swallowed. Control characters, DEL and keys held
    // with Ctrl, Alt or Meta go on to the normal input handling.
    if (event == FL_KEYBOARD && text && length > 0 && static_cast<unsigned char>(text[0]) >= ' ' &&
        text[0] != 127 && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) &&
        !AllDigits(text, length))
      return 1;
    return Fl_Input::handle(event);
  }
};
}  // namespace

TAV_GUINumberBox::TAV_GUINumberBox(TAV_GUIForm& form, const char* text, int x, int y, int w, int h) {
  // The width of the spin buttons at the right; the edit field takes the remaining w - 16.
  const int bw = 16;
  Fl_Group* g = Make<Fl_Group>(0, 0, w, h);
  g->resizable(nullptr);
  DigitInput* in = Make<DigitInput>(w - bw, h);
  in->value(text);
  in->when(FL_WHEN_CHANGED);
  in->callback(TextChanged, this);
  // The up button takes the upper half and the down button the rest, so a height of 21 gives 10
  // and 11. Repeat buttons keep calling back while they are held.
  Fl_Repeat_Button* up = Make<Fl_Repeat_Button>(w - bw, 0, bw, h / 2, "@-18>");
  Fl_Repeat_Button* down = Make<Fl_Repeat_Button>(w - bw, h / 2, bw, h - h / 2, "@-12>");
  up->callback(SpinUp, this);
  down->callback(SpinDown, this);
  g->add(in);
  g->add(up);
  g->add(down);
  input = in;
  // The group becomes the control's widget, so moving, hiding and disabling act on the field and
  // both buttons together.
  Attach(g, &form, x, y, true);
}

void TAV_GUINumberBox::Spin(int step) {
  // Any text, however long, as an int first; the step then cannot overflow.
  long long v = strtoll(GetText().c_str(), nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  v += step;
  // Stepping past one end wraps to the other end. With range 0 to 10, "10" plus 1 gives 0, and "0"
  // minus 1 gives 10.
  if (v > spin_max) v = spin_min;
  if (v < spin_min) v = spin_max;
  // 24 bytes hold any long long with its sign and terminator.
  char text[24];
  snprintf(text, sizeof text, "%lld", v);
  // SetText also sends the change notification.
  SetText(text);
}

TAV_GUIReadOnlyBox::TAV_GUIReadOnlyBox(TAV_GUIForm& form, const char* text, int x, int y, int w,
                                       int h) {
  // An output field gets no callback, so it never notifies.
  Fl_Output* out = Make<Fl_Output>(0, 0, w, h);
  out->value(text);
  out->box(FL_THIN_DOWN_BOX);
  input = out;
  Attach(out, &form, x, y, true);
}

// ---- drop-down list

namespace {
void ChoiceChanged(Fl_Widget*, void* data) {
  static_cast<TAV_GUIControl*>(data)->Command(TAV_GUI_CBN_SELCHANGE);
}
}  // namespace

TAV_GUIComboBox::TAV_GUIComboBox(TAV_GUIForm& form, const char* text, int x, int y, int w, int h) {
  (void)text;
  (void)h;  // the height given is the open list's; the closed box is one line
  Fl_Choice* c = Make<Fl_Choice>(0, 0, w, kComboHeight);
  c->callback(ChoiceChanged, this);
  Attach(c, &form, x, y, true);
}

void TAV_GUIComboBox::AddItem(const char* text) {
  // The menu reads '/', '\\', '&' and a leading '_' as markup.
  std::string plain;
  for (const char* p = text ? text : ""; *p; ++p) {
    // Each markup character gets a backslash so it shows as text: "a/b" stays one item instead of
    // a submenu. An underscore is escaped only at the start.
    if (*p == '/' || *p == '\\' || *p == '&' || (*p == '_' && p == text)) plain += '\\';
    plain += *p;
  }
  static_cast<Fl_Choice*>(widget)->add(plain.c_str());
}

// FLTK counts the terminating empty menu entry in size(), hence the minus one; an empty list gives
// 0.
int TAV_GUIComboBox::GetCount() const { return static_cast<Fl_Choice*>(widget)->size() - 1; }

void TAV_GUIComboBox::SetSelection(int index) {
  // An out-of-range index is ignored, and a valid one is set without notification.
  if (index >= 0 && index < GetCount()) static_cast<Fl_Choice*>(widget)->value(index);
}

int TAV_GUIComboBox::GetSelection() const { return static_cast<Fl_Choice*>(widget)->value(); }

std::string TAV_GUIComboBox::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return "";
  const char* l = static_cast<Fl_Choice*>(widget)->text(index);
  return l ? l : "";
}

void TAV_GUIComboBox::Choose(int index) {
  // Notifies as if the user had picked, even when the index was out of range and the selection
  // stayed as it was.
  SetSelection(index);
  ChoiceChanged(widget, this);
}

// ---- report table

class TAV_GUITableWidget : public Fl_Table {
 public:
  TAV_GUITableWidget(int w, int h, TAV_GUITable* owner) : Fl_Table(0, 0, w, h), owner_(owner) {
    col_header(1);
    col_header_height(20);
    row_height_all(18);
    box(FL_DOWN_FRAME);
    // Closes the group this constructor opened, so later widgets are not added to the table.
    end();
  }

 protected:
  void draw_cell(TableContext context, int R, int C, int X, int Y, int W, int H) override {
    switch (context) {
      case CONTEXT_COL_HEADER:
        // Text is clipped to its cell and kept 3 pixels from each side.
        fl_push_clip(X, Y, W, H);
        fl_draw_box(FL_THIN_UP_BOX, X, Y, W, H, FL_BACKGROUND_COLOR);
        fl_color(FL_BLACK);
        fl_font(FL_HELVETICA, 12);
        fl_draw(owner_->GetColumnTitle(C).c_str(), X + 3, Y, W - 6, H, FL_ALIGN_LEFT);
        fl_pop_clip();
        break;
      case CONTEXT_CELL: {
        fl_push_clip(X, Y, W, H);
        // The one selected row is drawn in the selection colour with white text.
        bool sel = R == owner_->GetSelected();
        fl_color(sel ? FL_SELECTION_COLOR : FL_WHITE);
        fl_rectf(X, Y, W, H);
        fl_color(sel ? FL_WHITE : FL_BLACK);
        fl_font(FL_HELVETICA, 12);
        fl_draw(owner_->GetCell(C, R).c_str(), X + 3, Y, W - 6, H, FL_ALIGN_LEFT);
        fl_color(FL_LIGHT2);  // grid lines
        fl_rect(X, Y, W, H);
        fl_pop_clip();
        break;
      }
      default:
        break;
    }
  }
  int handle(int event) override {
    if (event == FL_PUSH) {
      int R = -1, C = -1;
      ResizeFlag flag;
      // A press on a cell selects its row through Select, which sends the notifications. Presses
      // elsewhere, such as on headers, get Fl_Table's own handling.
      if (cursor2rowcol(R, C, flag) == CONTEXT_CELL) {
        owner_->Select(R);
        return 1;
      }
    }
    return Fl_Table::handle(event);
  }

 private:
  TAV_GUITable* owner_;
};

TAV_GUITable::TAV_GUITable(TAV_GUIForm& form, const char* text, int x, int y, int w, int h) {
  (void)text;
  TAV_GUITableWidget* t = Make<TAV_GUITableWidget>(w, h, this);
  Attach(t, &form, x, y, true);
}

void TAV_GUITable::AddColumn(const char* title) {
  titles_.push_back(title ? title : "");
  // Existing rows get an empty cell for the new column.
  for (std::vector<std::string>& row : cells_) row.resize(titles_.size());
  static_cast<Fl_Table*>(widget)->cols(static_cast<int>(titles_.size()));
}

void TAV_GUITable::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < GetColumnCount()) static_cast<Fl_Table*>(widget)->col_width(column, width);
}

std::string TAV_GUITable::GetColumnTitle(int column) const {
  return column >= 0 && column < GetColumnCount() ? titles_[column] : "";
}

void TAV_GUITable::Clear() {
  cells_.clear();
  // The selection is dropped without a notification.
  selected_ = -1;
  static_cast<Fl_Table*>(widget)->rows(0);
  widget->redraw();
}

int TAV_GUITable::AddRow(const char* text) {
  // A new row gets one cell per column, or a single cell while there are no columns; its first
  // cell holds the text. The new row's index is returned.
  cells_.emplace_back(titles_.empty() ? 1 : titles_.size());
  cells_.back()[0] = text ? text : "";
  static_cast<Fl_Table*>(widget)->rows(GetRowCount());
  widget->redraw();
  return GetRowCount() - 1;
}

void TAV_GUITable::SetCell(int column, int row, const char* text) {
  // Out-of-range cells are ignored; the column limit is the row's own cell count.
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= static_cast<int>(cells_[row].size())) return;
  cells_[row][column] = text ? text : "";
  widget->redraw();
}

std::string TAV_GUITable::GetCell(int column, int row) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= static_cast<int>(cells_[row].size())) return "";
  return cells_[row][column];
}

void TAV_GUITable::Notify(int item, unsigned new_state, unsigned old_state) {
  if (!parent) return;
  // The notification lives on the stack, so its pointer is valid only while Send runs.
  TAV_GUIListNotify n = {{this, static_cast<unsigned>(id), TAV_GUI_LVN_ITEMCHANGED}, item, new_state, old_state};
  parent->Send(TAV_GUI_WM_NOTIFY, static_cast<unsigned>(id), reinterpret_cast<long>(&n));
}

void TAV_GUITable::Select(int row) {
  // -1 clears the selection; choosing the row already selected sends nothing.
  if (row < -1 || row >= GetRowCount() || row == selected_) return;
  const int old = selected_;
  if (old >= 0) {
    // The old row is reported as deselected first, with the selection already empty, so a handler
    // sees no row selected until the new one follows.
    selected_ = -1;
    Notify(old, 0, TAV_GUI_LVIS_SELECTED);
  }
  selected_ = row;
  if (row >= 0) Notify(row, TAV_GUI_LVIS_SELECTED, 0);
  widget->redraw();
}

// ---- slider

namespace {
class TrackSlider : public Fl_Slider {
 public:
  TrackSlider(int w, int h, TAV_GUITrackBar* owner) : Fl_Slider(0, 0, w, h), owner_(owner) {
    // step(1) keeps every position a whole number.
    type(FL_HOR_NICE_SLIDER);
    step(1);
    when(FL_WHEN_CHANGED);
  }
  int handle(int event) override {
    // Home and End jump to the ends of the range and report it, followed by an end of tracking.
    if (event == FL_KEYBOARD && (Fl::event_key() == FL_Home || Fl::event_key() == FL_End)) {
      const bool home = Fl::event_key() == FL_Home;
      value(home ? minimum() : maximum());
      redraw();
      owner_->Notify(home ? TAV_GUI_TB_TOP : 7);
      owner_->Notify(TAV_GUI_TB_ENDTRACK);
      return 1;
    }
    int used = Fl_Slider::handle(event);
    // A drag sends track notifications while it moves and ends with this one on release.
    if (event == FL_RELEASE) owner_->Notify(TAV_GUI_TB_ENDTRACK);
    return used;
  }

 private:
  TAV_GUITrackBar* owner_;
};

void SliderMoved(Fl_Widget*, void* data) {
  static_cast<TAV_GUITrackBar*>(data)->Notify(TAV_GUI_TB_THUMBTRACK);
}
}  // namespace

TAV_GUITrackBar::TAV_GUITrackBar(TAV_GUIForm& form, int x, int y, int w, int h) {
  TrackSlider* s = Make<TrackSlider>(w, h, this);
  // The widget's bounds start from the range stored in min_ and max_.
  s->bounds(min_, max_);
  s->callback(SliderMoved, this);
  Attach(s, &form, x, y, true);
}

void TAV_GUITrackBar::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  Fl_Slider* s = static_cast<Fl_Slider*>(widget);
  s->bounds(min, max);
  // The current position is pulled into the new range, without a notification.
  s->value(s->clamp(s->value()));
  s->redraw();
}

void TAV_GUITrackBar::SetPos(int pos) {
  Fl_Slider* s = static_cast<Fl_Slider*>(widget);
  // Out-of-range positions are clamped: with range 0 to 100, 150 becomes 100. A notification is
  // sent even if the position did not change.
  if (pos < min_) pos = min_;
  if (pos > max_) pos = max_;
  s->value(pos);
  s->redraw();
  Notify(TAV_GUI_TB_THUMBTRACK);
}

int TAV_GUITrackBar::GetPos() const {
  return static_cast<int>(static_cast<Fl_Slider*>(widget)->value());
}

void TAV_GUITrackBar::Notify(int code) {
  // wparam packs the code and the current position; lparam carries the bar.
  if (parent) parent->Send(TAV_GUI_WM_HSCROLL, TAV_GUI_MAKEWPARAM(code, GetPos()), reinterpret_cast<long>(this));
}

// ---- sunken line, status bar

TAV_GUISunkenLine::TAV_GUISunkenLine(TAV_GUIForm& form, int x, int y, int w, int h) {
  Fl_Box* b = Make<Fl_Box>(0, 0, w, h);
  b->box(FL_ENGRAVED_FRAME);
  // A decoration only, so it takes no id.
  Attach(b, &form, x, y, false);
}

TAV_GUIStatusBar::TAV_GUIStatusBar(TAV_GUIForm& form, const char* text, int parts) {
  if (parts < 1) parts = 1;
  Fl_Group* g = Make<Fl_Group>(0, 0, form.ClientWidth(), kStatusHeight);
  g->resizable(nullptr);
  std::string all = text ? text : "";
  for (int i = 0; i < parts; i++) {
    size_t cut = all.find(';');
    std::string part = all.substr(0, cut);
    all = cut == std::string::npos ? "" : all.substr(cut + 1);
    // The width of 1 is temporary; Fit sizes every part.
    Fl_Box* b = Make<Fl_Box>(0, 0, 1, kStatusHeight);
    b->box(FL_THIN_DOWN_BOX);
    b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    b->copy_label(part.c_str());
    g->add(b);
    parts_.push_back(b);
  }
  Attach(g, &form, 0, 0, true);
  Fit();
}

void TAV_GUIStatusBar::Fit() {
  // Places the bar along the bottom of the client area and splits its width evenly using integer
  // division. A width of 394 in 3 parts gives 131, 131 and 132. Call it again after the client
  // area changes size.
  if (!parent) return;
  Fl_Group* c = parent->client;
  const int n = static_cast<int>(parts_.size());
  const int y = c->y() + c->h() - kStatusHeight;
  widget->resize(c->x(), y, c->w(), kStatusHeight);
  for (int i = 0; i < n; i++) {
    int x0 = c->x() + c->w() * i / n, x1 = c->x() + c->w() * (i + 1) / n;
    parts_[i]->resize(x0, y, x1 - x0, kStatusHeight);
  }
}

void TAV_GUIStatusBar::SetPartText(int part, const char* text) {
  // Out-of-range parts are ignored.
  if (part < 0 || part >= static_cast<int>(parts_.size())) return;
  parts_[part]->copy_label(text ? text : "");
  parts_[part]->redraw();
}

std::string TAV_GUIStatusBar::GetPartText(int part) const {
  if (part < 0 || part >= static_cast<int>(parts_.size()) || !parts_[part]->label()) return "";
  return parts_[part]->label();
}

// ---- tabs

class TAV_GUITabsWidget : public Fl_Tabs {
 public:
  TAV_GUITabsWidget(int w, int h, TAV_GUITab* owner) : Fl_Tabs(0, 0, w, h), owner_(owner) {
    resizable(nullptr);
    callback(Switched, this);
    end();
  }

 private:
  // Finds the page whose group FLTK now shows. If that page differs from the selected one, it
  // sends SELCHANGING while selected_ still names the old page, then SELCHANGE with the new one.
  static void Switched(Fl_Widget*, void* data) {
    TAV_GUITabsWidget* self = static_cast<TAV_GUITabsWidget*>(data);
    TAV_GUITab* tab = self->owner_;
    for (int i = 0; i < tab->GetPageCount(); i++)
      if (tab->pages_[i]->group == self->value() && i != tab->selected_) {
        tab->NotifyCode(TAV_GUI_TCN_SELCHANGING);
        tab->selected_ = i;
        tab->NotifyCode(TAV_GUI_TCN_SELCHANGE);
        return;
      }
  }
  TAV_GUITab* owner_;
};

TAV_GUITab::TAV_GUITab(TAV_GUIForm& form, const char* text, int x, int y, int w, int h) {
  TAV_GUITabsWidget* t = Make<TAV_GUITabsWidget>(w, h, this);
  t->copy_label(text);
  // The label is kept for GetText but not drawn.
  t->labeltype(FL_NO_LABEL);
  Attach(t, &form, x, y, true);
}

void TAV_GUITab::AddPage(TAV_GUITabPage& page, const char* caption) {
  Fl_Tabs* t = static_cast<Fl_Tabs*>(widget);
  // The page's group sits below the caption strip in screen coordinates, taken from the tab after
  // Attach has placed it.
  page.group = Make<Fl_Group>(t->x(), t->y() + kTabStrip, t->w(), t->h() - kTabStrip);
  page.group->resizable(nullptr);
  page.group->copy_label(caption);
  page.tab = this;
  page.index = GetPageCount();
  t->add(page.group);
  // Only a pointer to the page is stored, so the page must live as long as the tab.
  pages_.push_back(&page);
  // Keeps the page named by selected_ on display, whichever page was just added.
  t->value(pages_[selected_]->group);
}

std::string TAV_GUITab::GetPageCaption(int page) const {
  if (page < 0 || page >= GetPageCount() || !pages_[page]->group->label()) return "";
  return pages_[page]->group->label();
}

void TAV_GUITab::NotifyCode(int code) {
  if (!parent) return;
  TAV_GUINotifyHeader h = {this, static_cast<unsigned>(id), code};
  parent->Send(TAV_GUI_WM_NOTIFY, static_cast<unsigned>(id), reinterpret_cast<long>(&h));
}

void TAV_GUITab::Click(int page) {
  if (page < 0 || page >= GetPageCount()) return;
  static_cast<Fl_Tabs*>(widget)->value(pages_[page]->group);
  // Runs the same callback as a real click, so a switch notifies as it would for the user;
  // clicking the current page sends nothing.
  widget->do_callback();
}

TAV_GUITabPage::TAV_GUITabPage(TAV_GUITab& t, const char* caption) { t.AddPage(*this, caption); }

void TAV_GUITabPage::SetForm(TAV_GUIForm& f) {
  form = &f;
  // Adding the form's client area to the page group moves it out of its former parent group.
  group->add(f.client);
  FitForm();
  // The form is shown only when its page is the selected one.
  f.SetVisible(tab && tab->GetSelected() == index);
}

void TAV_GUITabPage::FitForm() {
  // The form's client area fills the whole page.
  if (form) form->client->resize(group->x(), group->y(), group->w(), group->h());
}

// ---- menu

namespace {
void MenuChosen(Fl_Widget*, void* data) { static_cast<TAV_GUIMenuItem*>(data)->Choose(); }
}  // namespace

void TAV_GUIMenu::Attach(TAV_GUIForm& f) {
  form = &f;
  // The form is recorded even when it has no window, so commands still reach it. Only the first
  // call for a dialog adds a bar.
  if (!f.window || bar) return;
  const int w = f.window->w();
  bar = Make<Fl_Menu_Bar>(0, 0, w, kMenuHeight);
  // The window grows by the bar's height while the client area moves down by it, so the client
  // area keeps its size. Moving the group also moves the controls already in it.
  f.window->size(w, f.window->h() + kMenuHeight);
  f.client->position(0, kMenuHeight);
  f.window->add(bar);
}

void TAV_GUIMenuItem::CreateEntry(TAV_GUIMenu& m, const char* text) {
  menu = &m;
  caption = text ? text : "";
  path = caption;
  // An entry is a top-level submenu, not a command; -1 marks it as having no id.
  id = -1;
  if (m.bar) m.bar->add(path.c_str(), 0, nullptr, nullptr, FL_SUBMENU);
}

void TAV_GUIMenuItem::CreateCommand(TAV_GUIMenuItem& entry, const char* text) {
  menu = entry.menu;
  caption = text ? text : "";
  // The path nests the command under its entry, as in "File/Open".
  path = entry.path + "/" + caption;
  id = ++_internal_Ids;
  // The entry records the menu index of its latest command, so AddSeparator on the entry can draw
  // a divider under it.
  if (menu && menu->bar) entry.last_index = menu->bar->add(path.c_str(), 0, MenuChosen, this);
}

void TAV_GUIMenuItem::AddSeparator() {
  // Does nothing until a command has been added under this entry.
  if (!menu || !menu->bar || last_index < 0) return;
  menu->bar->mode(last_index, menu->bar->mode(last_index) | FL_MENU_DIVIDER);
}

void TAV_GUIMenuItem::Choose() {
  // lparam is 0 here, unlike control commands, which carry the control.
  if (menu && menu->form) menu->form->Send(TAV_GUI_WM_COMMAND, TAV_GUI_MAKEWPARAM(id, 0), 0);
}

// ---- dialogs

bool TAV_GUIFileDialog(TAV_GUIForm& owner, bool save) {
  // The dialog starts from the form's current file name, which changes only when the whole call
  // succeeds.
  std::string path = owner.file_name;
  bool ok = false;
  if (TAV_GUIFileDialogHook) {
    ok = TAV_GUIFileDialogHook(save, path);
  } else if (!TAV_GUIUnattended()) {
    Fl_Native_File_Chooser chooser;
    chooser.type(save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE : Fl_Native_File_Chooser::BROWSE_FILE);
    chooser.options(save ? Fl_Native_File_Chooser::SAVEAS_CONFIRM : Fl_Native_File_Chooser::NO_OPTIONS);
    chooser.title(save ? "Save" : "Open");
    std::string folder = FolderOf(path);
    chooser.directory(folder.c_str());
    // Only the file name part is preset; a path without '/' is used whole, since npos + 1 wraps to
    // 0.
    chooser.preset_file(path.substr(path.find_last_of('/') + 1).c_str());
    // show() returns 0 when the user picked a file.
    if (chooser.show() == 0 && chooser.filename()) {
      path = chooser.filename();
      ok = true;
    }
  }
  if (!ok || path.empty()) return false;
  // An open needs the file, a save its folder.
  if (!(save ? FolderExists(FolderOf(path)) : TAV_ExistFile(path.c_str()))) return false;
  owner.file_name = path;
  return true;
}

void TAV_GUIMessageBox(TAV_GUIForm* owner, const char* text, const char* title) {
  (void)owner;
  // Unattended runs print "title: text" to standard error instead of waiting for a click.
  if (TAV_GUIUnattended()) {
    fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
    return;
  }
  fl_message_title(title ? title : "");
  // The text goes through "%s", so '%' in it is printed as is; fl_message blocks until the box is
  // dismissed.
  fl_message("%s", text ? text : "");
}
