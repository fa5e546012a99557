// The password box of the unzip wrapper, driven offscreen: the prompt text,
// hidden echo, OK, an empty OK, Annuleren, Escape and the close box, the box
// as the wrapper's prompt for an encrypted archive, and a screenshot.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "core/forms/unzipprompt.h"
#include "core/text.h"
#include "core/unzip.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "platform/seams.h"
#include "qt_app.h"

namespace fs = std::filesystem;

namespace {

// Each test starts with the refusal count at 0 and default-constructed unzip seams, so no prompt
// is wired up until a test installs one.
class UnzipPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gUnzipNoPassword = 0;
    noPrompt_.emplace(SetUnzipSeams, UnzipSeams{});
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    // This walks a copy of the list, because unloading a form can change the list it is taken
    // from.
    for (forms::Form* f : std::vector<forms::Form*>(forms::Forms())) f->Unload();
    forms::DoEvents();
    noPrompt_.reset();
    // The count is reset here as well, so the next test starts from 0 whatever this one did.
    gUnzipNoPassword = 0;
  }
  // Answers the box each time it is shown modally (while `times` lasts).
  void AnswerWith(std::function<void(frmUnzipPassword&)> answer) {
    answer_ = std::move(answer);
    Arm();
  }
  // A zero-delay timer only fires once the modal loop of the box is running its events. It answers
  // a single showing, so a second prompt needs Arm again. If no box is open it returns and leaves
  // every recorded field as it was.
  void Arm() {
    QTimer::singleShot(0, [this] {
      forms::Form* open = forms::FindForm("frmUnzipPassword");
      if (!open) return;
      auto* f = static_cast<frmUnzipPassword*>(open);
      ++shown;
      prompt = f->Label1.Caption();
      visible = f->Visible();
      // If the box has no line edit, echo keeps its old value.
      if (auto* edit = f->Window()->findChild<QLineEdit*>()) echo = edit->echoMode();
      answer_(*f);
    });
  }
  int shown = 0;
  std::string prompt;
  bool visible = false;
  // Starts as Normal, so a box that never hides its text fails the Password check.
  QLineEdit::EchoMode echo = QLineEdit::Normal;

 private:
  std::optional<ksv::SeamGuard<UnzipSeams>> noPrompt_;
  std::function<void(frmUnzipPassword&)> answer_;
};

TEST_F(UnzipPromptTest, OkHandsBackTheTypedText) {
  struct Case {
    const char* typed;
  };
  // A trailing space, a non-ASCII UTF-8 sequence and an empty text must each come back byte for
  // byte. An empty OK still gives a value, unlike a cancel.
  const Case cases[] = {{"geheim"}, {"met spatie "}, {"wachtwoord\xC3\xA9"}, {""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Capturing c by reference is fine because AskUnzipPassword returns within the same loop pass.
    AnswerWith([&c](frmUnzipPassword& f) {
      f.Text1.SetText(c.typed);
      f.Command1.SetValue(true);
    });
    std::optional<std::string> answer = AskUnzipPassword("Paswoord ingeven a.u.b.!");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.typed);
    EXPECT_TRUE(visible);
    EXPECT_EQ(prompt, "Paswoord ingeven a.u.b.!");
    EXPECT_EQ(echo, QLineEdit::Password);
    // The box unloads through the event loop, so events are run before checking that it is gone.
    forms::DoEvents();
    EXPECT_EQ(forms::FindForm("frmUnzipPassword"), nullptr);
  }
}

TEST_F(UnzipPromptTest, CancelEscapeAndCloseBoxGiveNoAnswer) {
  // Text is typed before each way out, so getting no answer proves the typed text is thrown away.
  const std::pair<const char*, std::function<void(frmUnzipPassword&)>> ways[] = {
      {"Annuleren", [](frmUnzipPassword& f) { f.Command2.SetValue(true); }},
      {"Escape",
       [](frmUnzipPassword& f) {
         QWidget* edit = f.Window()->findChild<QLineEdit*>();
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(edit, &press);
         QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(edit, &release);
       }},
      {"close box", [](frmUnzipPassword& f) { f.Window()->close(); }},
  };
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    AnswerWith([&way](frmUnzipPassword& f) {
      f.Text1.SetText("getypt");
      way(f);
    });
    EXPECT_FALSE(AskUnzipPassword("Paswoord ingeven a.u.b.!").has_value());
    EXPECT_EQ(shown, 1);
    // shown is a fixture member that keeps counting, so it is reset for each way.
    shown = 0;
    forms::DoEvents();
  }
}

TEST_F(UnzipPromptTest, EnterConfirms) {
  AnswerWith([](frmUnzipPassword& f) {
    f.Text1.SetText("enter");
    QWidget* edit = f.Window()->findChild<QLineEdit*>();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
  });
  std::optional<std::string> answer = AskUnzipPassword("Paswoord ingeven a.u.b.!");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "enter");
}

TEST_F(UnzipPromptTest, BoxCaptionIsTheProgramTitle) {
  std::string caption;
  AnswerWith([&caption](frmUnzipPassword& f) {
    caption = f.Caption();
    f.Command2.SetValue(true);
  });
  AskUnzipPassword("Paswoord ingeven a.u.b.!");
  EXPECT_EQ(caption, gTitle);
  // The non-empty check keeps two empty strings from passing the comparison.
  EXPECT_FALSE(caption.empty());
}

// --- As the wrapper's prompt ---------------------------------------------------

class UnzipWithBoxTest : public UnzipPromptTest {
 protected:
  // The base SetUp runs first, so the real prompt installed last replaces its default seams. A
  // skip leaves dir empty, and TearDown, which gtest still runs, checks for that.
  void SetUp() override {
    UnzipPromptTest::SetUp();
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "libzip without AES";
    char tmpl[] = "/tmp/ksv_unzipprompt_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = std::string(tmpl) + "/";
    fs::create_directories(dir + "out");
    InstallUnzipPasswordPrompt();
  }
  void TearDown() override {
    // The forms are checked here, before the base TearDown unloads them.
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    UnzipPromptTest::TearDown();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  // An archive of one AES-encrypted entry "tiles/N45W074.hgt".
  std::string EncryptedArchive(const std::string& name, const std::string& password) {
    const std::string path = dir + name;
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    // libzip reads from content without freeing it (freep 0); content is a member, so it outlives
    // zip_close, which does the read.
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    zip_int64_t idx = zip_file_add(z, "tiles/N45W074.hgt", src, 0);
    EXPECT_GE(idx, 0);
    EXPECT_EQ(zip_file_set_encryption(z, static_cast<zip_uint64_t>(idx), ZIP_EM_AES_256, password.c_str()), 0);
    EXPECT_EQ(zip_close(z), 0);
    return path;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir;
  const std::string content = "hoogtegegevens";
};

TEST_F(UnzipWithBoxTest, TheTypedPasswordUnpacksTheArchive) {
  const std::string zip = EncryptedArchive("a.zip", "s3cret");
  AnswerWith([](frmUnzipPassword& f) {
    f.Text1.SetText("s3cret");
    f.Command1.SetValue(true);
  });
  EXPECT_TRUE(UnzipFile(zip, dir + "out")) << gUnzipError;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(prompt, "Paswoord ingeven a.u.b.!");
  // The entry's "tiles/" folder does not appear in the output, which is directly out/N45W074.hgt.
  EXPECT_EQ(Read(dir + "out/N45W074.hgt"), content);
}

TEST_F(UnzipWithBoxTest, AnEmptyAnswerIsARefusalAndIsNotAskedAgain) {
  const std::string a = EncryptedArchive("a.zip", "s3cret");
  const std::string b = EncryptedArchive("b.zip", "s3cret");
  AnswerWith([](frmUnzipPassword& f) { f.Command1.SetValue(true); });  // OK, nothing typed
  EXPECT_FALSE(UnzipFile(a, dir + "out"));
  EXPECT_EQ(gUnzipNoPassword, 1);
  EXPECT_EQ(shown, 1);
  // The box is armed again, yet shown stays 1: after one empty answer the wrapper does not ask
  // again. The events run afterwards let the armed timer fire, find no box and do nothing.
  Arm();
  EXPECT_FALSE(UnzipFile(b, dir + "out"));
  forms::DoEvents();
  EXPECT_EQ(shown, 1);  // the box did not come again
  EXPECT_FALSE(fs::exists(dir + "out/N45W074.hgt"));
}

TEST_F(UnzipWithBoxTest, CancelIsARefusal) {
  const std::string a = EncryptedArchive("a.zip", "s3cret");
  AnswerWith([](frmUnzipPassword& f) {
    f.Text1.SetText("s3cret");
    // Even with the right password typed, Annuleren counts as a refusal.
    f.Command2.SetValue(true);
  });
  EXPECT_FALSE(UnzipFile(a, dir + "out"));
  EXPECT_EQ(gUnzipNoPassword, 1);
  EXPECT_FALSE(fs::exists(dir + "out/N45W074.hgt"));
}

TEST_F(UnzipPromptTest, Screenshot) {
  // The box is shown without a modal loop and without an answer; the fixture's TearDown unloads
  // it.
  frmUnzipPassword* f = forms::New<frmUnzipPassword>();
  f->Load();
  f->Label1.SetCaption("Paswoord ingeven a.u.b.!");
  f->Text1.SetText("geheim");
  f->Show();
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(*f));
  const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "coreforms-shots";
  fs::create_directories(shots);
  const QPixmap shot = f->Window()->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((shots / "frmUnzipPassword.png").string())));
}

}  // namespace
