// The names of the window's controls, one constant per row of the layout
// table (window_layout.cpp); a test holds the two to each other. Code names
// a control through these, so that a slip is a compile error.
#pragma once

namespace sk {
namespace ctl {

inline constexpr char Form1[] = "Form1";
inline constexpr char Panel1[] = "Panel1";
inline constexpr char Image1[] = "Image1";
inline constexpr char Label1[] = "Label1";
inline constexpr char Label2[] = "Label2";
inline constexpr char ComboLng[] = "ComboLng";
inline constexpr char CheckLaunchFile[] = "CheckLaunchFile";
inline constexpr char CheckViewReadme[] = "CheckViewReadme";
inline constexpr char CheckCustomRun[] = "CheckCustomRun";
inline constexpr char RadioGroup1[] = "RadioGroup1";
inline constexpr char Panel2[] = "Panel2";
inline constexpr char Band[] = "Band";
inline constexpr char Image2[] = "Image2";
inline constexpr char Text1[] = "Text1";
inline constexpr char Text2[] = "Text2";
inline constexpr char BandLine[] = "BandLine";
inline constexpr char P1[] = "P1";
inline constexpr char Label4[] = "Label4";
inline constexpr char RichEdit1[] = "RichEdit1";
inline constexpr char Label11[] = "Label11";
inline constexpr char CheckBox1[] = "CheckBox1";
inline constexpr char P2[] = "P2";
inline constexpr char Label18[] = "Label18";
inline constexpr char RichEdit2[] = "RichEdit2";
inline constexpr char P3[] = "P3";
inline constexpr char Label5[] = "Label5";
inline constexpr char LUser[] = "LUser";
inline constexpr char EUser[] = "EUser";
inline constexpr char LCompany[] = "LCompany";
inline constexpr char ECompany[] = "ECompany";
inline constexpr char LCustomInfo[] = "LCustomInfo";
inline constexpr char ECustomInfo[] = "ECustomInfo";
inline constexpr char P4[] = "P4";
inline constexpr char Image5[] = "Image5";
inline constexpr char Label10[] = "Label10";
inline constexpr char Label6[] = "Label6";
inline constexpr char GroupBox1[] = "GroupBox1";
inline constexpr char Edit1[] = "Edit1";
inline constexpr char Button4[] = "Button4";
inline constexpr char LSpaceRequired[] = "LSpaceRequired";
inline constexpr char LSpaceFree[] = "LSpaceFree";
inline constexpr char P5[] = "P5";
inline constexpr char Image3[] = "Image3";
inline constexpr char Label3[] = "Label3";
inline constexpr char ComboBox1[] = "ComboBox1";
inline constexpr char CheckBox2[] = "CheckBox2";
inline constexpr char CheckBox3[] = "CheckBox3";
inline constexpr char CheckBox4[] = "CheckBox4";
inline constexpr char CheckBox5[] = "CheckBox5";
inline constexpr char P6[] = "P6";
inline constexpr char Label7[] = "Label7";
inline constexpr char Memo1[] = "Memo1";
inline constexpr char P7[] = "P7";
inline constexpr char LTask[] = "LTask";
inline constexpr char LFile[] = "LFile";
inline constexpr char ProgressBar1[] = "ProgressBar1";
inline constexpr char Separator[] = "Separator";
inline constexpr char BtnBack[] = "BtnBack";
inline constexpr char BtnNext[] = "BtnNext";
inline constexpr char BtnCancel[] = "BtnCancel";

// Every name above but Form1, in table order.
inline constexpr const char* kAll[] = {
    Panel1,
    Image1,
    Label1,
    Label2,
    ComboLng,
    CheckLaunchFile,
    CheckViewReadme,
    CheckCustomRun,
    RadioGroup1,
    Panel2,
    Band,
    Image2,
    Text1,
    Text2,
    BandLine,
    P1,
    Label4,
    RichEdit1,
    Label11,
    CheckBox1,
    P2,
    Label18,
    RichEdit2,
    P3,
    Label5,
    LUser,
    EUser,
    LCompany,
    ECompany,
    LCustomInfo,
    ECustomInfo,
    P4,
    Image5,
    Label10,
    Label6,
    GroupBox1,
    Edit1,
    Button4,
    LSpaceRequired,
    LSpaceFree,
    P5,
    Image3,
    Label3,
    ComboBox1,
    CheckBox2,
    CheckBox3,
    CheckBox4,
    CheckBox5,
    P6,
    Label7,
    Memo1,
    P7,
    LTask,
    LFile,
    ProgressBar1,
    Separator,
    BtnBack,
    BtnNext,
    BtnCancel,
};

}  // namespace ctl
}  // namespace sk
