/*
 * Holds the interface texts in a hash map and fills them with the program's French words. The two
 * Load functions copy constant rows of key and text into the table through Store. Later LookupText
 * hands out a stored text, and FillIn puts values into a copy of it where it carries marks. Keys
 * are plain strings that the compiler does not check, so a key renamed here must be renamed
 * wherever it is looked up.
 */
#include "shell/text_table.h"

#include <utility>

namespace tavrel {

// Both views are copied, so the caller's characters need not outlive the call.
void TextTable::Store(std::string_view key, std::string_view text) {
    // An existing entry is assigned in place: a reference LookupText gave out earlier then shows
    // the new text. This also replaces the empty text left by a lookup that came before the Store.
    texts_.insert_or_assign(std::string(key), std::string(text));
}

// Not const, because a miss inserts. After a lookup of an absent key, contains() is true for it
// and size() has grown by one. The reference survives later insertions, since an unordered_map
// never moves its elements when it rehashes.
const std::string& TextTable::LookupText(std::string_view key) {
    // Absent keys are remembered with the empty text, so the table can show which
    // texts were asked for.
    return texts_.try_emplace(std::string(key)).first->second;
}

// Takes the text by value, so the table's entry stays unchanged when a LookupText result is passed
// in. For example, "L'image est trop grande (%1 x %2)." with "9000" and "7000" becomes "L'image
// est trop grande (9000 x 7000).".
std::string FillIn(std::string text, std::string_view first, std::string_view second) {
    // The pairs hold views only, which is enough because the caller's strings outlive this call.
    for (const auto& [mark, value] :
         {std::pair{std::string_view("%1"), first}, std::pair{std::string_view("%2"), second}}) {
        // Only the first occurrence is looked for, so a text can use each mark once. A mark that
        // is not there is skipped and its value goes unused.
        if (const auto at = text.find(mark); at != std::string::npos) {
            // The value may be longer or shorter than the two characters it replaces. An empty one
            // simply removes the mark, as happens to "%2" when the caller gives no second value.
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

// Works on a table in any state: keys already present get these texts, other entries stay.
void LoadDefaultTexts(TextTable& table) {
    static constexpr std::string_view kDefaults[][2] = {
        {"button_close", "Fermer"},
        {"button_maximize", "Agrandir"},
        {"button_restore", "Restorer"},
        {"button_minimize", "R\u00e9duire"},
        {"button_center_view", "Centrer"},
        {"button_open", "Ouvrir"},
        {"button_save", "Enregistrer"},
        {"button_process", "Proc\u00e9der"},
        {"button_stop", "Annuler"},
        {"button_settings", "Configurer l'outil"},
        {"requester_open", "Ouvrir une image"},
        {"requester_save", "Enregistrer l'image"},
        {"info_image_filename", "Image"},
        {"info_image_dimensions", "Dimensions"},
        {"info_app_zoom", "Zoom"},
        {"info_app_tools", "Outils"},
        {"tool_name", "Nom"},
        {"tool_version", "Version"},
        {"tool_author", "Auteur"},
    };
    for (const auto& [key, text] : kDefaults) {
        table.Store(key, text);
    }
}

// Shares no key with LoadDefaultTexts, so neither overwrites the other's texts. If a key were
// added to both, the call made later would win without any notice.
void LoadMessageTexts(TextTable& table) {
    // Neighbouring literals in a row join into one text, so a piece that ends between words needs
    // its own space or \n. The marks must suit FillIn: "%1" and "%2" at most once per text.
    static constexpr std::string_view kMessages[][2] = {
        // The settings dialog the program draws for a tool's options.
        {"settings_title", "R\u00e9glages de %1"},
        {"settings_reset", "R\u00e9initialiser"},
        {"settings_ok", "OK"},
        {"settings_cancel", "Annuler"},
        {"message_save_failed_title", "Enregistrement impossible"},
        {"message_save_failed", "L'image n'a pas pu \u00eatre enregistr\u00e9e sous ce nom :"},
        {"save_failure_permission", "Vous n'avez pas le droit d'\u00e9crire ici."},
        {"save_failure_disk_full", "Le disque est plein."},
        {"save_failure_folder_missing", "Le dossier n'existe pas."},
        {"save_failure_read_only", "Le syst\u00e8me de fichiers est en lecture seule."},
        {"save_failure_name_too_long", "Le nom du fichier est trop long."},
        {"save_failure_is_folder", "Un dossier porte d\u00e9j\u00e0 ce nom."},
        {"save_failure_out_of_memory", "La m\u00e9moire manque pour enregistrer cette image."},
        {"save_failure_too_large", "L'image est trop grande pour ce format."},
        {"save_failure_other", "Erreur du syst\u00e8me : %1"},
        {"message_open_failed_title", "Ouverture impossible"},
        {"message_open_failed", "Ce fichier n'a pas pu \u00eatre ouvert :"},
        {"question_unsaved_title", "Modifications non enregistr\u00e9es"},
        {"question_unsaved",
         "L'image \u00ab %1 \u00bb a \u00e9t\u00e9 modifi\u00e9e.\n"
         "Voulez-vous enregistrer les modifications ?"},
        {"answer_save", "Enregistrer"},
        {"answer_discard", "Ne pas enregistrer"},
        {"answer_cancel", "Annuler"},
        {"tip_thumbnail",
         "Survoler : l'image d'origine\nC : comparer c\u00f4te \u00e0 c\u00f4te\n"
         "Maj+C : comparer avec l'\u00e9tape pr\u00e9c\u00e9dente"},
        {"tip_view",
         "Ctrl+0 : l'image enti\u00e8re\nCtrl+1 : 100 %\n"
         "Ctrl++ / Ctrl+- : de plus pr\u00e8s / de plus loin\n"
         "Molette : zoomer ; Ctrl+molette : zoomer sous le pointeur\n"
         "Fl\u00e8ches, Maj+molette, glisser l'image : d\u00e9placer la vue\n"
         "Ctrl+Maj+0 : centrer\n"
         "Page suiv. / Page pr\u00e9c. : image suivante / pr\u00e9c\u00e9dente"},
        {"open_failure_cannot_read",
         "Le fichier ne peut pas \u00eatre lu (droits d'acc\u00e8s, fichier absent ou dossier)."},
        {"open_failure_missing", "Ce fichier n'existe pas."},
        {"open_failure_is_folder", "C'est un dossier, pas un fichier."},
        {"open_failure_permission", "Vous n'avez pas le droit de lire ce fichier."},
        {"open_failure_not_a_picture", "Ce fichier n'est pas une image que Tavrel sait lire."},
        {"open_failure_unsupported", "Cette image est d'une variante que Tavrel ne lit pas : %1."},
        {"open_failure_damaged", "Le fichier est endommag\u00e9 ou tronqu\u00e9."},
        {"open_failure_too_large", "L'image est trop grande (%1 x %2)."},
        {"open_failure_out_of_memory", "La m\u00e9moire manque pour ouvrir cette image."},
        {"variant_jpeg_precision", "JPEG %1 bits"},
        {"variant_jp2_container", "conteneur de fichier JPEG 2000"},
        {"variant_j2k_single_component", "flux de code \u00e0 une seule composante"},
        {"variant_j2k_components", "flux de code \u00e0 %1 composantes"},
        {"variant_tiff_compression", "TIFF, compression %1"},
        {"variant_bmp_compression", "BMP, compression %1"},
        {"variant_bmp_depth", "BMP %1 bits par pixel"},
        {"message_tool_failed_title", "\u00c9chec de l'outil"},
        {"message_tool_failed",
         "L'outil s'est arr\u00eat\u00e9 avant la fin ; l'image est rest\u00e9e telle "
         "qu'elle \u00e9tait :"},
        {"tool_failure_bad_memory_access",
         "L'outil a acc\u00e9d\u00e9 \u00e0 une m\u00e9moire qui n'est pas la sienne."},
        {"tool_failure_aborted", "L'outil a abandonn\u00e9 son travail."},
        {"tool_failure_killed",
         "L'outil a \u00e9t\u00e9 arr\u00eat\u00e9 par le syst\u00e8me, sans doute faute de "
         "m\u00e9moire."},
        {"tool_failure_signal", "L'outil s'est arr\u00eat\u00e9 brutalement (signal %1)."},
        {"tool_failure_exited", "L'outil a quitt\u00e9 son processus (code %1)."},
        {"tool_failure_cannot_start", "L'outil n'a pas pu \u00eatre lanc\u00e9."},
        {"tool_failure_broken_reply", "L'outil a r\u00e9pondu de fa\u00e7on incoh\u00e9rente."},
        {"tool_failure_stopped", "L'outil a \u00e9t\u00e9 arr\u00eat\u00e9."},
        {"requester_all_pictures", "Toutes les images"},
        {"replace_question",
         "Le fichier \u00ab\u00a0%1\u00a0\u00bb existe d\u00e9j\u00e0.\nVoulez-vous le "
         "remplacer\u00a0?"},
        {"replace_button", "Remplacer"},
        {"replace_cancel", "Annuler"},
    };
    // Rows are stored from top to bottom, so a key repeated in the list would keep its last text.
    for (const auto& [key, text] : kMessages) {
        table.Store(key, text);
    }
}

}  // namespace tavrel
