/*
 * Holds the wording of the consent dialogs as one table in memory, keyed by language identifier,
 * and looks entries up in it. Each entry carries a complete set of five strings, so a dialog never
 * mixes languages: either the identifier is found and everything comes from its entry, or
 * everything comes from the English one. The strings are handed out as stored, and fitting them
 * for display is left to the caller.
 */
#include "platform/consent/DesktopConsentTexts.h"

#include <map>

namespace vimo::platform {

// The match is exact and case-sensitive, with no attempt at a related language: "pt" finds
// Portuguese, while "pt_BR", "zh" or "EN" find nothing and get English. The returned reference
// points into a static table that is not changed after it is built, so a caller can keep it while
// it lays out a dialog, as ShowDialog does, without copying the strings.
const DesktopConsentTexts& DesktopConsentTexts::For(std::string_view id) {
    // Built on the first call, and C++ makes that initialisation happen once even if several
    // threads arrive together. std::less<> lets find take the string_view directly, without making
    // a std::string for each lookup. The five strings fill the struct by position: consent title,
    // privacy title, body, consent button, refusal button. Swapping the last two would still
    // compile but would put the refusal's words on the button that records consent. Long bodies
    // are adjacent literals joined without a separator, so a piece that ends between words needs
    // its own trailing space, as in "to improve the " followed by "game.".
    static const std::map<std::string, DesktopConsentTexts, std::less<>> table = {
        {"en",
         {"We value your privacy", "Privacy options",
          "Vimo and our partners use data from your device to show ads, to measure them and to improve the "
          "game. You can change your choice at any time in the settings.",
          "Consent", "Do not consent"}},
        {"ar",
         {"نحن نقدّر خصوصيتك", "خيارات الخصوصية",
          "تستخدم Vimo وشركاؤنا بيانات جهازك لعرض الإعلانات وقياسها وتحسين اللعبة. يمكنك تغيير اختيارك في "
          "أي وقت من الإعدادات.",
          "موافقة", "عدم الموافقة"}},
        {"de",
         {"Wir respektieren deine Privatsphäre", "Datenschutzoptionen",
          "Vimo und unsere Partner nutzen Daten deines Geräts, um Werbung anzuzeigen, sie zu messen und das "
          "Spiel zu verbessern. Du kannst deine Wahl jederzeit in den Einstellungen ändern.",
          "Einwilligen", "Nicht einwilligen"}},
        {"es",
         {"Valoramos tu privacidad", "Opciones de privacidad",
          "Vimo y nuestros socios usan datos de tu dispositivo para mostrar anuncios, medirlos y mejorar el "
          "juego. Puedes cambiar tu elección en cualquier momento en los ajustes.",
          "Aceptar", "No aceptar"}},
        {"fr",
         {"Nous respectons votre vie privée", "Options de confidentialité",
          "Vimo et nos partenaires utilisent les données de votre appareil pour afficher des publicités, les "
          "mesurer et améliorer le jeu. Vous pouvez modifier votre choix à tout moment dans les paramètres.",
          "Accepter", "Refuser"}},
        {"hi",
         {"हम आपकी निजता का सम्मान करते हैं", "निजता विकल्प",
          "Vimo और हमारे साझेदार विज्ञापन दिखाने, उन्हें मापने और गेम को बेहतर बनाने के लिए आपके डिवाइस के "
          "डेटा का उपयोग करते हैं। आप सेटिंग्स में कभी भी अपनी पसंद बदल सकते हैं।",
          "सहमति दें", "सहमति न दें"}},
        {"id",
         {"Kami menghargai privasi Anda", "Opsi privasi",
          "Vimo dan mitra kami menggunakan data dari perangkat Anda untuk menampilkan iklan, mengukurnya, "
          "dan "
          "meningkatkan game. Anda dapat mengubah pilihan Anda kapan saja di pengaturan.",
          "Setuju", "Tidak setuju"}},
        {"it",
         {"Teniamo alla tua privacy", "Opzioni sulla privacy",
          "Vimo e i nostri partner usano i dati del tuo dispositivo per mostrare annunci, misurarli e "
          "migliorare il gioco. Puoi cambiare la tua scelta in qualsiasi momento nelle impostazioni.",
          "Acconsento", "Non acconsento"}},
        {"ja",
         {"プライバシーを大切にしています", "プライバシー設定",
          "Vimoとパートナーは、広告の表示と効果測定、ゲームの改善のために、お使いの端末のデータを使用します。"
          "選択内容は設定からいつでも変更できます。",
          "同意する", "同意しない"}},
        {"ko",
         {"개인정보를 소중히 생각합니다", "개인정보 옵션",
          "Vimo와 파트너는 광고를 표시하고 측정하며 게임을 개선하기 위해 기기의 데이터를 사용합니다. 선택 "
          "사항은 설정에서 언제든지 변경할 수 있습니다.",
          "동의", "동의 안 함"}},
        {"pl",
         {"Cenimy Twoją prywatność", "Opcje prywatności",
          "Vimo i nasi partnerzy wykorzystują dane z Twojego urządzenia, aby wyświetlać reklamy, mierzyć ich "
          "skuteczność i ulepszać grę. W każdej chwili możesz zmienić swój wybór w ustawieniach.",
          "Zgadzam się", "Nie zgadzam się"}},
        {"pt",
         {"Valorizamos sua privacidade", "Opções de privacidade",
          "A Vimo e nossos parceiros usam dados do seu dispositivo para exibir anúncios, medi-los e melhorar "
          "o "
          "jogo. Você pode alterar sua escolha a qualquer momento nas configurações.",
          "Consentir", "Não consentir"}},
        {"ru",
         {"Мы ценим вашу конфиденциальность", "Настройки конфиденциальности",
          "Vimo и наши партнёры используют данные вашего устройства, чтобы показывать рекламу, измерять её "
          "эффективность и улучшать игру. Вы можете изменить свой выбор в любое время в настройках.",
          "Согласиться", "Не соглашаться"}},
        {"th",
         {"เราให้ความสำคัญกับความเป็นส่วนตัวของคุณ", "ตัวเลือกความเป็นส่วนตัว",
          "Vimo และพาร์ทเนอร์ของเราใช้ข้อมูลจากอุปกรณ์ของคุณเพื่อแสดงโฆษณา วัดผลโฆษณา และปรับปรุงเกม "
          "คุณสามารถเปลี่ยนตัวเลือกได้ทุกเมื่อในการตั้งค่า",
          "ยินยอม", "ไม่ยินยอม"}},
        {"tr",
         {"Gizliliğinize önem veriyoruz", "Gizlilik seçenekleri",
          "Vimo ve iş ortaklarımız, reklam göstermek, reklamları ölçmek ve oyunu geliştirmek için "
          "cihazınızdaki "
          "verileri kullanır. Seçiminizi istediğiniz zaman ayarlardan değiştirebilirsiniz.",
          "Onayla", "Onaylama"}},
        {"vi",
         {"Chúng tôi coi trọng quyền riêng tư của bạn", "Tùy chọn quyền riêng tư",
          "Vimo và các đối tác của chúng tôi sử dụng dữ liệu từ thiết bị của bạn để hiển thị quảng cáo, đo "
          "lường quảng cáo và cải thiện trò chơi. Bạn có thể thay đổi lựa chọn của mình bất cứ lúc nào trong "
          "phần cài đặt.",
          "Đồng ý", "Không đồng ý"}},
        {"zh_CN",
         {"我们重视您的隐私", "隐私选项",
          "Vimo 和我们的合作伙伴会使用您设备上的数据来展示广告、衡量广告效果并改进游戏。您可以随时在设置中"
          "更改您的选择。",
          "同意", "不同意"}},
        {"zh_TW",
         {"我們重視您的隱私", "隱私權選項",
          "Vimo 和我們的合作夥伴會使用您裝置上的資料來顯示廣告、評估廣告成效並改善遊戲。您可以隨時在設定中"
          "變更您的選擇。",
          "同意", "不同意"}},
    };
    // find leaves the table unchanged for an unknown identifier, and being const the table could
    // not take a new entry through operator[] anyway.
    auto it = table.find(id);
    // at throws when its key is missing, so the "en" entry must stay in the table: each unknown
    // identifier depends on it.
    return it != table.end() ? it->second : table.at("en");
}

}  // namespace vimo::platform
