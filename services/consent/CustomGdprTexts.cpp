/*
 * Keeps two fixed tables keyed by system language name, one with the consent dialog's texts and
 * one with the privacy button's label, and answers lookups from them. Both are built on first use
 * and not changed afterwards. A caller picks a language's texts with For() and then has
 * Description() weave the two addresses into them. The tables are separate, so a language added to
 * just one of them shows English in the other place.
 */
#include "services/consent/CustomGdprTexts.h"

#include <map>

namespace vimo {

namespace {

// Built on the first call and kept until the program ends, which is what lets For() hand out
// references. The transparent comparator std::less<> makes find() accept a string_view without
// building a std::string. Each row fills CustomGdprTexts by position: header, accept, consent,
// lead-in, terms label, connector, privacy label, tail. All eight are strings, so two swapped
// texts would still compile.
const std::map<std::string, CustomGdprTexts, std::less<>>& Table() {
    static const std::map<std::string, CustomGdprTexts, std::less<>> table = {
        {"English",
         {"Welcome!", "ACCEPT AND CONTINUE", "Do not sell/share/target my personal information",
          "By tapping Accept and Continue, you are confirming that you reviewed and accepted our",
          "Terms of Use", "and", "Privacy Policy", ""}},
        {"Czech",
         {"Zdravíme!", "PŘIJMOUT A POKRAČOVAT", "Neprodávat/sdílet/cílit na mé osobní údaje",
          "Kliknutím na tlačítko „Přijmout a pokračovat“ souhlasíte s tím, že jste si přečetli naše",
          "Podmínky používání", "a", "Osobní údaje", "a souhlasíte s nimi."}},
        {"French",
         {"Bienvenue !", "ACCEPTER ET CONTINUER",
          "Ne pas vendre/partager/cibler mes informations personnelles",
          "En touchant Accepter et continuer, vous confirmez que vous avez lu et que vous acceptez nos",
          "conditions d’utilisation", "et notre", "politique de confidentialité.", ""}},
        {"German",
         {"Herzlich willkommen!", "AKZEPTIEREN UND FORTFAHREN",
          "Meine persönlichen Informationen nicht verkaufen/teilen/zielen",
          "Indem du auf „Akzeptieren und fortfahren“ tippst, bestätigst du, dass du unsere",
          "Nutzungsbedingungen", "und", "Datenschutzerklärung", "akzeptierst."}},
        {"Indonesian",
         {"Selamat datang!", "TERIMA DAN LANJUTKAN",
          "Jangan menjual/membagikan/menarget informasi pribadi saya",
          "Dengan menekan tombol Terima dan Lanjutkan, Anda mengonfirmasi bahwa Anda telah meninjau dan "
          "menerima",
          "Syarat Penggunaan", "dan", "Kebijakan Privasi.", ""}},
        {"Italian",
         {"Ti diamo il benvenuto!", "ACCETTA E CONTINUA",
          "Non vendere/condividere/mirare le mie informazioni personali",
          "Toccando Accetta e Continua, confermi di aver letto e accettato le nostre",
          "Condizioni di Utilizzo", "e", "Normativa sulla Privacy.", ""}},
        {"Polish",
         {"Witaj!", "ZAAKCEPTUJ I KONTYNUUJ", "Nie sprzedawać/dzielić się/docierać do moich danych osobowych",
          "Naciskając przycisk Zaakceptuj i kontynuuj, potwierdzasz, że znasz i wyrażasz zgodę na nasze",
          "Warunki użytkowania", "oraz", "Politykę prywatności.", ""}},
        {"Portuguese",
         {"Bem-vindo!", "ACEITAR E CONTINUAR",
          "Não vender/compartilhar/direcionar minhas informações pessoais",
          "Ao clicar em Aceitar e Continuar, você confirma que leu e aceitou nossos", "Termos de Uso", "e",
          "Política de Privacidade.", ""}},
        {"Russian",
         {"Добро пожаловать!", "ПРИНЯТЬ И ПРОДОЛЖИТЬ", "Не продавать/разглашать/нацеливать мои личные данные",
          "Нажав принять и продолжить, вы подтверждаете что ознакомились и согласились с нашими",
          "Условиями использования", "и", "Политикой конфиденциальности.", ""}},
        {"Spanish",
         {"¡Te damos la bienvenida!", "ACEPTAR Y CONTINUAR",
          "No vender/compartir/dirigir mi información personal",
          "Al tocar Aceptar y continuar, confirmas que leíste y aceptaste nuestros", "Términos de uso",
          "y nuestra", "Política de privacidad.", ""}},
        {"Vietnamese",
         {"Xin chào!", "CHẤP NHẬN VÀ TIẾP TỤC", "Không bán/chia sẻ/nhắm mục tiêu thông tin cá nhân của tôi",
          "Bằng cách nhấn vào Chấp nhận và Tiếp tục, bạn xác nhận rằng mình đã xem và chấp nhận",
          "Điều khoản Sử dụng", "và", "Chính sách Bảo mật", "của chúng tôi."}},
    };
    return table;
}

// The colour tag sits inside the link tag, so the colour covers exactly the words that belong to
// the link.
std::string Link(const std::string& url, const std::string& label) {
    return "<link=\"" + url + "\"><color=#E54C5D>" + label + "</color></link>";
}

}  // namespace

// Matching is exact and case-sensitive: "German" is found, while "german" or "de" falls back to
// English. The English row must stay in the table, since at() throws std::out_of_range without it.
const CustomGdprTexts& CustomGdprTexts::For(std::string_view systemLanguage) {
    const auto& table = Table();
    auto it = table.find(systemLanguage);
    return it != table.end() ? it->second : table.at("English");
}

std::string CustomGdprTexts::Description(const std::string& termsUrl, const std::string& privacyUrl) const {
    std::string d =
        leadIn + " " + Link(termsUrl, termsLabel) + " " + connector + " " + Link(privacyUrl, privacyLabel);
    // Texts with an empty tail end right after the privacy label, with no stray blank; the German
    // ones go on with a blank and "akzeptierst.".
    if (!tail.empty()) d += " " + tail;
    return d;
}

std::string PrivacySettingsLabel(std::string_view systemLanguage) {
    static const std::map<std::string, std::string, std::less<>> labels = {
        {"Czech", "Nastavení soukromí"},
        {"French", "Paramètres de confidentialité"},
        {"German", "Datenschutzeinstellungen"},
        {"Indonesian", "Pengaturan Privasi"},
        {"Italian", "Impostazioni privacy"},
        {"Polish", "Ustawienia prywatności"},
        {"Portuguese", "Configurações de privacidade"},
        {"Russian", "Настройки конфиденциальности"},
        {"Spanish", "Configuración de privacidad"},
        {"Vietnamese", "Cài đặt quyền riêng tư "},
    };
    auto it = labels.find(systemLanguage);
    // English has no row of its own here and gets its label through this fallback. The result is
    // returned by value, because the fallback literal has no stored string to refer to.
    return it != labels.end() ? it->second : "Privacy Settings";
}

}  // namespace vimo
