// The French reasons of the open and save messages, from the text table.

#include <gtest/gtest.h>

#include <cerrno>

#include "shell/failure_texts.h"

namespace tavrel {
namespace {

// Codes with one cause for the user share a sentence: EACCES with EPERM, ENOSPC with EDQUOT,
// ENOENT with ENOTDIR. The EIO row expects a general prefix followed by the system's own
// description, so it holds only where the C library words that error in exactly this English.
TEST(FailureTexts, EachSaveErrorNamesItsCause) {
    TextTable texts;
    LoadMessageTexts(texts);
    const struct {
        // The accents are universal character names, which the compiler encodes in its execution
        // character set; a row matches only if the table's text has the same bytes.
        int error;
        const char* reason;
    } cases[] = {
        {EACCES, "Vous n'avez pas le droit d'\u00e9crire ici."},
        {EPERM, "Vous n'avez pas le droit d'\u00e9crire ici."},
        {ENOSPC, "Le disque est plein."},
        {EDQUOT, "Le disque est plein."},
        {ENOENT, "Le dossier n'existe pas."},
        {ENOTDIR, "Le dossier n'existe pas."},
        {EROFS, "Le syst\u00e8me de fichiers est en lecture seule."},
        {ENAMETOOLONG, "Le nom du fichier est trop long."},
        {EISDIR, "Un dossier porte d\u00e9j\u00e0 ce nom."},
        {ENOMEM, "La m\u00e9moire manque pour enregistrer cette image."},
        {EFBIG, "L'image est trop grande pour ce format."},
        {EIO, "Erreur du syst\u00e8me : Input/output error"},
    };
    // The code is printed on failure because the reason alone cannot tell apart two rows that
    // share it.
    for (const auto& c : cases) EXPECT_EQ(SaveFailureReason(texts, c.error), c.reason) << c.error;
}

TEST(FailureTexts, OpenReasonsFillInTheVariantAndTheSize) {
    TextTable texts;
    LoadMessageTexts(texts);
    EXPECT_EQ(OpenFailureReason(texts, LoadProblem::TooLarge(70000, 40000)),
              "L'image est trop grande (70000 x 40000).");
    // The variant picks the phrase after the colon and the number goes inside it: 2 gives "à 2
    // composantes", while 64 with BmpDepth below gives "BMP 64 bits par pixel".
    EXPECT_EQ(OpenFailureReason(texts, LoadProblem::Unsupported(PictureVariant::J2kComponents, 2)),
              "Cette image est d'une variante que Tavrel ne lit pas : flux de code \u00e0 2 "
              "composantes.");
    EXPECT_EQ(OpenFailureReason(texts, LoadProblem::Unsupported(PictureVariant::BmpDepth, 64)),
              "Cette image est d'une variante que Tavrel ne lit pas : BMP 64 bits par pixel.");
    // Made from the failure alone, with no size or variant to fill in.
    EXPECT_EQ(OpenFailureReason(texts, LoadProblem::Of(LoadFailure::OutOfMemory)),
              "La m\u00e9moire manque pour ouvrir cette image.");
}

// Three problems each have a sentence of their own; Other expects one that lists several possible
// causes.
TEST(FailureTexts, AFileThatCannotBeReadSaysWhy) {
    TextTable texts;
    LoadMessageTexts(texts);
    const struct {
        ReadProblem read;
        const char* reason;
    } cases[] = {
        {ReadProblem::Missing, "Ce fichier n'existe pas."},
        {ReadProblem::Folder, "C'est un dossier, pas un fichier."},
        {ReadProblem::NoPermission, "Vous n'avez pas le droit de lire ce fichier."},
        {ReadProblem::Other,
         "Le fichier ne peut pas \u00eatre lu (droits d'acc\u00e8s, fichier absent ou dossier)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenFailureReason(texts, LoadProblem::CannotRead(c.read)), c.reason)
            << static_cast<int>(c.read);
    }
}

}  // namespace
}  // namespace tavrel
