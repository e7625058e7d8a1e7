// The engine's window toolkit for the developer panel and the start-up language dialog: forms with
// window procedures, buttons, check boxes, labels, text and number boxes, drop-down lists, report
// tables, sliders, a status bar, tabs, a menu bar, file dialogs and a message box. Controls notify
// their form's procedure with the message numbers and codes the panel's code compares with. Built
// on FLTK, which only this layer includes; its events are pumped from the engine's event pump.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Fl_Widget;
class Fl_Group;
class Fl_Window;
class Fl_Menu_Bar;

class TAV_GUIControl;
class TAV_GUIForm;
typedef TAV_GUIControl* HWND;
// A form's procedure; every procedure of the game returns 0.
typedef long (*TAV_GUIProc)(HWND window, unsigned message, unsigned wparam, long lparam);

// Messages.
#define TAV_GUI_WM_CLOSE 16u
#define TAV_GUI_WM_NOTIFY 78u
#define TAV_GUI_WM_COMMAND 273u
#define TAV_GUI_WM_HSCROLL 276u
#define TAV_GUI_WM_VSCROLL 277u
// Notification codes: in the high word of a command's wparam, or in a notification's header.
#define TAV_GUI_BN_CLICKED 0
#define TAV_GUI_CBN_SELCHANGE 1
#define TAV_GUI_EN_CHANGE 768
#define TAV_GUI_LVN_ITEMCHANGED (-101)
#define TAV_GUI_TCN_SELCHANGE (-551)
#define TAV_GUI_TCN_SELCHANGING (-552)
// Slider codes (low word of a scroll message's wparam).
#define TAV_GUI_TB_THUMBTRACK 5
#define TAV_GUI_TB_TOP 6
#define TAV_GUI_TB_ENDTRACK 8
// The selected state of a table row in a list notification.
#define TAV_GUI_LVIS_SELECTED 2u

inline unsigned TAV_GUI_LOWORD(unsigned w) { return w & 0xFFFFu; }
inline unsigned TAV_GUI_HIWORD(unsigned w) { return (w >> 16) & 0xFFFFu; }
inline unsigned TAV_GUI_MAKEWPARAM(int low, int high) {
  return (static_cast<unsigned>(low) & 0xFFFFu) | ((static_cast<unsigned>(high) & 0xFFFFu) << 16);
}

// What a notification's lparam points to.
struct TAV_GUINotifyHeader {
  HWND from;
  unsigned id;
  int code;
};
struct TAV_GUIListNotify {
  TAV_GUINotifyHeader hdr;
  int item;
  unsigned new_state;
  unsigned old_state;
};

// The control-id counter: incremented before each control takes its id (151, 152, ...).
extern int _internal_Ids;

// Whether nobody can answer a window (no display, or an unattended run with CI set).
bool TAV_GUIUnattended();
// Opens the toolkit's display connection once; false when there is no display.
bool TAV_GUIDisplay();
// Handles the toolkit's pending window events without waiting; the engine's event pump calls it.
void TAV_GUIPump();

class TAV_GUIIcon {
 public:
  explicit TAV_GUIIcon(int resource) : resource(resource) {}
  int resource;
};

class TAV_GUIControl {
 public:
  TAV_GUIControl() = default;
  TAV_GUIControl(const TAV_GUIControl&) = delete;
  TAV_GUIControl& operator=(const TAV_GUIControl&) = delete;
  // The widgets stay until the program exits (the windows own them).
  virtual ~TAV_GUIControl() = default;
  int id = -1;
  Fl_Widget* widget = nullptr;
  TAV_GUIForm* parent = nullptr;
  // The caption, or a box's text.
  virtual void SetText(const char* text);
  virtual std::string GetText() const;
  virtual void SetVisible(bool show);
  bool GetVisible() const;
  void SetEnabled(bool on);
  bool GetEnabled() const;
  void Move(int x, int y, int w, int h);
  // Sends a command with this control's id and the code to the parent's procedure (none without
  // a parent).
  void Command(int code);
  // A key going down or up while this control has the keyboard focus, delivered as the keyboard
  // does: to the control first, then up through its parents to its window. key is a Windows code;
  // F1..F12 (0x70..0x7B) are the function keys.
  void Key(int key, bool down);

 protected:
  // Places the widget into the parent's client area at (x, y) and, when asked, takes an id.
  void Attach(Fl_Widget* w, TAV_GUIForm* form, int x, int y, bool take_id);
};

enum TAV_GUIFormStyle { TAV_GUI_FORM_DIALOG, TAV_GUI_FORM_CHILD };

class TAV_GUIForm : public TAV_GUIControl {
 public:
  TAV_GUIForm(const char* caption, int x, int y, int w, int h, TAV_GUIFormStyle style,
              TAV_GUIForm* parent_form, bool visible, bool centred);
  void SetProc(TAV_GUIProc p) { proc = p; }
  void SetIcon(const TAV_GUIIcon& i) { icon = i.resource; }
  // Calls the procedure (0 when none is set).
  long Send(unsigned message, unsigned wparam, long lparam);
  void SetText(const char* text) override;
  std::string GetText() const override;
  void SetVisible(bool show) override;
  // Raises a shown top-level form and gives it the keyboard focus.
  void Focus();
  int ClientWidth() const;
  int ClientHeight() const;
  // A top-level form's window height with its menu bar (the window manager's frame not counted).
  int WindowHeight() const;
  // The right and bottom edges of the form's controls, in its client coordinates (0, 0 without).
  void ContentExtent(int& right, int& bottom) const;
  // The form's file-name string (the file dialogs' proposal and answer).
  std::string file_name;
  Fl_Group* client = nullptr;  // children go here, in client coordinates
  Fl_Window* window = nullptr; // top-level forms only
  TAV_GUIProc proc = nullptr;
  int icon = 0;
  bool top_level = false;

 private:
  friend class TAV_GUIMenu;
  bool placed_ = false;  // the window's position is set (centred forms: at the first show)
  std::string caption_;
};

class TAV_GUIButton : public TAV_GUIControl {
 public:
  TAV_GUIButton(TAV_GUIForm& form, const char* caption, int x, int y, int w, int h);
  // What a click does: the command with code 0.
  void Click();
};

class TAV_GUICheckBox : public TAV_GUIControl {
 public:
  TAV_GUICheckBox(TAV_GUIForm& form, const char* caption, int x, int y, int w, int h);
  // Setting the state from the program raises no notification.
  void SetCheck(bool on);
  bool GetCheck() const;
  // A user's click: the state flips, then the command with code 0.
  void Click();

 protected:
  TAV_GUICheckBox() = default;
};

class TAV_GUIRadioButton : public TAV_GUICheckBox {
 public:
  TAV_GUIRadioButton(TAV_GUIForm& form, const char* caption, int x, int y, int w, int h);
  // Checking one clears the other radio buttons of the form.
  void SetCheckRadio(bool on);
  void Click();
};

class TAV_GUILabel : public TAV_GUIControl {
 public:
  TAV_GUILabel(TAV_GUIForm& form, const char* caption, int x, int y, int w, int h);
};

class TAV_GUITextBox : public TAV_GUIControl {
 public:
  TAV_GUITextBox(TAV_GUIForm& form, const char* text, int x, int y, int w, int h);
  // Like typing: the change notification (768) follows.
  void SetText(const char* text) override;
  std::string GetText() const override;
  // A user's typing at the cursor, key by key through the box's own key handling (a number box
  // takes digits only); each key the box takes raises the change notification.
  void Type(const char* keys);

 protected:
  TAV_GUITextBox() = default;
  Fl_Widget* input = nullptr;
};

// A digits-only box with a wrapping spin control bound to it: a step past either end of
// spin_min..spin_max goes to the other end.
class TAV_GUINumberBox : public TAV_GUITextBox {
 public:
  TAV_GUINumberBox(TAV_GUIForm& form, const char* text, int x, int y, int w, int h);
  void Spin(int step);
  int spin_min = 0, spin_max = 100;
};

class TAV_GUIReadOnlyBox : public TAV_GUITextBox {
 public:
  TAV_GUIReadOnlyBox(TAV_GUIForm& form, const char* text, int x, int y, int w, int h);
};

class TAV_GUIComboBox : public TAV_GUIControl {
 public:
  TAV_GUIComboBox(TAV_GUIForm& form, const char* text, int x, int y, int w, int h);
  void AddItem(const char* text);
  int GetCount() const;
  // Setting the selection from the program raises no notification.
  void SetSelection(int index);
  int GetSelection() const;
  std::string GetItem(int index) const;
  // A user's choice: the selection, then the command with code 1.
  void Choose(int index);
};

class TAV_GUITable : public TAV_GUIControl {
 public:
  TAV_GUITable(TAV_GUIForm& form, const char* text, int x, int y, int w, int h);
  void AddColumn(const char* title);
  void SetColumnWidth(int column, int width);
  int GetColumnCount() const { return static_cast<int>(titles_.size()); }
  std::string GetColumnTitle(int column) const;
  void Clear();
  // Adds a row at the end with the text of its first cell; returns its index.
  int AddRow(const char* text);
  int GetRowCount() const { return static_cast<int>(cells_.size()); }
  void SetCell(int column, int row, const char* text);
  std::string GetCell(int column, int row) const;
  int GetSelected() const { return selected_; }
  // Selects a row (-1 none) and raises the item-changed notifications a click raises.
  void Select(int row);

 private:
  friend class TAV_GUITableWidget;
  void Notify(int item, unsigned new_state, unsigned old_state);
  std::vector<std::string> titles_;
  std::vector<std::vector<std::string>> cells_;
  int selected_ = -1;
};

class TAV_GUITrackBar : public TAV_GUIControl {
 public:
  TAV_GUITrackBar(TAV_GUIForm& form, int x, int y, int w, int h);
  void SetRange(int min, int max);
  int GetMin() const { return min_; }
  int GetMax() const { return max_; }
  // Moving the thumb from the program notifies like a drag (code 5).
  void SetPos(int pos);
  int GetPos() const;
  void RemoveTicks() {}
  // Sends one scroll message with the code.
  void Notify(int code);

 private:
  int min_ = 0, max_ = 100;
};

class TAV_GUISunkenLine : public TAV_GUIControl {
 public:
  TAV_GUISunkenLine(TAV_GUIForm& form, int x, int y, int w, int h);
};

class TAV_GUIStatusBar : public TAV_GUIControl {
 public:
  // text holds the parts' texts separated by ';'.
  TAV_GUIStatusBar(TAV_GUIForm& form, const char* text, int parts);
  // Moves the bar to the bottom of its form.
  void Fit();
  void SetPartText(int part, const char* text);
  std::string GetPartText(int part) const;

 private:
  std::vector<Fl_Widget*> parts_;
};

class TAV_GUITab;
class TAV_GUITabPage {
 public:
  // Adds itself as the tab control's next page.
  TAV_GUITabPage(TAV_GUITab& tab, const char* caption);
  TAV_GUITabPage(const TAV_GUITabPage&) = delete;
  TAV_GUITabPage& operator=(const TAV_GUITabPage&) = delete;
  // Puts the form into this page and fits it to the page area; hidden unless the page is selected.
  void SetForm(TAV_GUIForm& form);
  // Fits the page's form to the page area.
  void FitForm();
  Fl_Group* group = nullptr;
  TAV_GUITab* tab = nullptr;
  TAV_GUIForm* form = nullptr;
  int index = -1;
};

class TAV_GUITab : public TAV_GUIControl {
 public:
  TAV_GUITab(TAV_GUIForm& form, const char* text, int x, int y, int w, int h);
  void AddPage(TAV_GUITabPage& page, const char* caption);
  int GetSelected() const { return selected_; }
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  std::string GetPageCaption(int page) const;
  // A user's click on a page: "changing", the switch, then "changed", both to the parent form.
  void Click(int page);

 private:
  friend class TAV_GUITabsWidget;
  void NotifyCode(int code);
  std::vector<TAV_GUITabPage*> pages_;
  int selected_ = 0;
};

class TAV_GUIMenuItem;
class TAV_GUIMenu {
 public:
  TAV_GUIMenu() = default;
  TAV_GUIMenu(const TAV_GUIMenu&) = delete;
  TAV_GUIMenu& operator=(const TAV_GUIMenu&) = delete;
  // Gives the form its menu bar (above the client area).
  void Attach(TAV_GUIForm& form);
  Fl_Menu_Bar* bar = nullptr;
  TAV_GUIForm* form = nullptr;
};

class TAV_GUIMenuItem {
 public:
  TAV_GUIMenuItem() = default;
  TAV_GUIMenuItem(const TAV_GUIMenuItem&) = delete;
  TAV_GUIMenuItem& operator=(const TAV_GUIMenuItem&) = delete;
  // An entry of the bar that opens a drop-down menu; its id stays -1.
  void CreateEntry(TAV_GUIMenu& menu, const char* caption);
  // A command under an entry; takes the next control id.
  void CreateCommand(TAV_GUIMenuItem& entry, const char* caption);
  // A separator after the last command of this entry.
  void AddSeparator();
  // What choosing the command does: the command message to the menu's form.
  void Choose();
  int id = -1;
  std::string caption;
  std::string path;
  TAV_GUIMenu* menu = nullptr;
  int last_index = -1;  // entries: the bar index of the last command added
};

// Standard open or save dialog owned by the form, proposing the form's file_name; on
// confirmation file_name becomes the chosen path and true is returned. An open needs an existing
// file, a save an existing folder and a confirmation before a file is overwritten.
bool TAV_GUIFileDialog(TAV_GUIForm& owner, bool save);
// A function key went down or up in a top-level form while none of its controls took it: the form,
// the key's Windows code (F1 0x70 .. F12 0x7B) and whether it went down. The game passes its
// hotkeys on through it, since the keyboard reaches the game's own window only while that has
// the focus.
extern void (*TAV_GUIKeyHook)(TAV_GUIForm* form, int key, bool down);

// Replaces the dialog (tests): returns whether confirmed and may change the path.
extern bool (*TAV_GUIFileDialogHook)(bool save, std::string& path);
// An information box; in an unattended run the text goes to the error stream instead.
void TAV_GUIMessageBox(TAV_GUIForm* owner, const char* text, const char* title);
