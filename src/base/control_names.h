// The names of the window's controls, one constant per row of the layout
// table (window_layout.cpp); a test holds the two to each other. Code names
// a control through these, so that a slip is a compile error.
#pragma once

namespace sk {
namespace ctl {

constexpr char Form1[] = "Form1";
constexpr char Panel1[] = "Panel1";
constexpr char Image1[] = "Image1";
constexpr char Label1[] = "Label1";
constexpr char Label2[] = "Label2";
constexpr char ComboLng[] = "ComboLng";
constexpr char CheckLaunchFile[] = "CheckLaunchFile";
constexpr char CheckViewReadme[] = "CheckViewReadme";
constexpr char CheckCustomRun[] = "CheckCustomRun";
constexpr char RadioGroup1[] = "RadioGroup1";
constexpr char Panel2[] = "Panel2";
constexpr char Band[] = "Band";
constexpr char Image2[] = "Image2";
constexpr char Text1[] = "Text1";
constexpr char Text2[] = "Text2";
constexpr char BandLine[] = "BandLine";
constexpr char P1[] = "P1";
constexpr char Label4[] = "Label4";
constexpr char RichEdit1[] = "RichEdit1";
constexpr char Label11[] = "Label11";
constexpr char CheckBox1[] = "CheckBox1";
constexpr char P2[] = "P2";
constexpr char Label18[] = "Label18";
constexpr char RichEdit2[] = "RichEdit2";
constexpr char P3[] = "P3";
constexpr char Label5[] = "Label5";
constexpr char LUser[] = "LUser";
constexpr char EUser[] = "EUser";
constexpr char LCompany[] = "LCompany";
constexpr char ECompany[] = "ECompany";
constexpr char LCustomInfo[] = "LCustomInfo";
constexpr char ECustomInfo[] = "ECustomInfo";
constexpr char P4[] = "P4";
constexpr char Image5[] = "Image5";
constexpr char Label10[] = "Label10";
constexpr char Label6[] = "Label6";
constexpr char GroupBox1[] = "GroupBox1";
constexpr char Edit1[] = "Edit1";
constexpr char Button4[] = "Button4";
constexpr char LSpaceRequired[] = "LSpaceRequired";
constexpr char LSpaceFree[] = "LSpaceFree";
constexpr char P5[] = "P5";
constexpr char Image3[] = "Image3";
constexpr char Label3[] = "Label3";
constexpr char ComboBox1[] = "ComboBox1";
constexpr char CheckBox2[] = "CheckBox2";
constexpr char CheckBox3[] = "CheckBox3";
constexpr char CheckBox4[] = "CheckBox4";
constexpr char CheckBox5[] = "CheckBox5";
constexpr char P6[] = "P6";
constexpr char Label7[] = "Label7";
constexpr char Memo1[] = "Memo1";
constexpr char P7[] = "P7";
constexpr char LTask[] = "LTask";
constexpr char LFile[] = "LFile";
constexpr char ProgressBar1[] = "ProgressBar1";
constexpr char Separator[] = "Separator";
constexpr char BtnBack[] = "BtnBack";
constexpr char BtnNext[] = "BtnNext";
constexpr char BtnCancel[] = "BtnCancel";

// Every name above but Form1, in table order.
constexpr const char* kAll[] = {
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
