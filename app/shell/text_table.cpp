#include "shell/text_table.h"

namespace tavrel {

void TextTable::Store(std::string_view key, std::string_view text) {
    texts_.insert_or_assign(std::string(key), std::string(text));
}

const std::string& TextTable::LookupText(std::string_view key) {
    // Absent keys are remembered with the empty text, so the table can show which
    // texts were asked for.
    return texts_.try_emplace(std::string(key)).first->second;
}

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

void LoadMessageTexts(TextTable& table) {
    static constexpr std::string_view kMessages[][2] = {
        {"message_save_failed_title", "Enregistrement impossible"},
        {"message_save_failed", "L'image n'a pas pu \u00eatre enregistr\u00e9e sous ce nom :"},
    };
    for (const auto& [key, text] : kMessages) {
        table.Store(key, text);
    }
}

}  // namespace tavrel
