#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "resources/Strings.h"

namespace kalvano {
namespace {

// Sorted by id; the static_assert below keeps it so.
constexpr StringEntry kStrings[] = {
    // Application title and the engine's running mark in the About box.
    {128, u"Kalvano"},
    {129, u" (работает)"},
    // Information line, results, game end and the game controller's questions.
    {267, u"Коми=%i%s"},
    {268, u"Счёт"},
    {270, u"Б"},
    {271, u"Ч"},
    {272, u"  Пометьте мертвые группы"},
    {273, u"Ход компьютера: Пас"},
    {274, u"Ход компьютера: %C%i"},
    {275, u"Пас"},
    {276, u"Черные"},
    {278, u"%s выиграли %i%s"},
    {279, u"Белые"},
    {280, u" выиграли по времени."},
    {281, u"Конец игры."},
    {282, u"Подсчет результата.\n\nКликните на группе для изменения\nеё статуса жизни/смерти."},
    {283, u"Новая"},
    {284, u"Данные изменились.\nСохранить?"},
    {285, u"Открыть"},
    {286, u"SGF файлы (*.sgf)\n*.sgf\nВсе файлы (*.*)\n*.*\n\n"},
    {287, u"Открытие SGF"},
    {288, u"Невозможно открыть или разобрать файл"},
    {289, u"SGF файлы (*.sgf)\n*.sgf\n\n\n"},
    {290, u"Сохранение SGF"},
    {291, u"Невозможно сохранить файл"},
    {292, u"Удаление"},
    {293, u"Удалить последний ход\nи результат игры?"},
    {294, u"Удалить все последующие ходы,\nварианты и результат игры?"},
    {295, u"Удалить все последующие ходы\nи варианты?"},
    {296, u"Результат игры."},
    // A drawn game: the message after counting.
    {297, u"Ничья."},
    // About box and game information tabs.
    {299, u"вер. "},
    {300, u"Kalvano играет с GNU Go по протоколу GTP.\r\n\r\nНайден:\r\n"},
    {301, u"Главная"},
    {302, u"Дата/Время"},
    {303, u"Остальное"},
    // Engine transport errors (caption 411).
    {304, u"%s: не удалось передать команду (%s)"},
    {305, u"%s: не удалось прочитать ответ (%s)"},
    {306, u"%s завершил работу"},
    // Key actions (the settings names "Key " + name) and key names.
    {308, u"Неизвестно"},
    {309, u"В начало"},
    {340, u"Назад 10"},
    {341, u"Назад"},
    {342, u"Вперед"},
    {343, u"Вперед 10"},
    {344, u"В конец"},
    {345, u"Вариант"},
    {346, u"Начало варианта"},
    {347, u"Удалить"},
    {348, u"Пас"},
    {349, u"Номер хода"},
    {350, u"Новая"},
    {351, u"Открыть"},
    {352, u"Сохранить"},
    {353, u"Режим игры"},
    {354, u"Режим расстановки"},
    {355, u"Координаты"},
    {356, u"Показать результат"},
    {357, u"Показать дерево"},
    {358, u"Комментарии"},
    {359, u"Нет"},
    {360, u"Влево"},
    {361, u"Вправо"},
    {362, u"Вверх"},
    {363, u"Вниз"},
    {364, u"Ввод"},
    {365, u"Кнопка 1"},
    {366, u"Кнопка 2"},
    {367, u"Кнопка 3"},
    {368, u"Кнопка 4"},
    {369, u"Кнопка 5"},
    // Exit and hand-over questions; the new-game dialog's lists.
    {370, u"Выход"},
    {371, u"Данные изменились.\nСохранить?"},
    {372, u"Открыть"},
    {373, u"Компьютер"},
    {374, u"Нет"},
    {375, u"Абсолют"},
    {376, u"Байоми"},
    {377, u"Канадское"},
    {378, u"Не играет"},
    {379, u"Белыми"},
    {380, u"Черными"},
    {381, u"Обоими"},
    // Plural forms, one, few and many, between bars.
    {382, u"камень за|камня за|камней за"},
    {383, u"период|периода|периодов"},
    // Options tabs and colour labels.
    {384, u"Вид"},
    {386, u"Кнопки"},
    {387, u"Модули"},
    {388, u"Цвета"},
    {389, u"Статусбар"},
    {390, u"Номер хода"},
    {391, u"Имя белого"},
    {392, u"Имя черного"},
    {393, u"Часы"},
    {394, u"Фон"},
    {395, u"Координаты"},
    {396, u"Доска"},
    {397, u"Сетка"},
    {398, u"Хоси"},
    {399, u"Последний ход"},
    {400, u"Вариант"},
    {401, u"Белые метки"},
    {402, u"Черные метки"},
    {403, u"Белые символы"},
    {404, u"Черные символы"},
    {405, u"Инфо"},
    {406, u"Комментарии"},
    {407, u"Фон дерева"},
    {408, u"Дерево"},
    // Engine start failure and the caption of every engine error.
    {409, u"%s не запустился: %s"},
    {411, u"GNU Go"},
    // The question at start-up when a game was left unsaved by a crash.
    {412, u"Обнаружена несохранённая партия.\nВосстановить её?"},
    {413, u"Восстановление"},
    {414,
     u"В записи есть знаки, которых нет\nв кодировке %s: они станут \"?\".\nСохранить "
     u"файл в UTF-8?"},
    // After opening a record: cut short, or why it could not be opened.
    {460,
     u"Запись в файле обрывается: показано всё до строки %i, столбца %i.\nПри сохранении "
     u"запись будет закрыта."},
    {461, u"Причина: %s"},
    {462, u"Это не SGF: в файле нет ни одной партии."},
    {463, u"Ошибка в записи: строка %i, столбец %i."},
    {464, u"Это не обычный файл, а папка, канал или устройство."},
    // The new-game dialog's rules, and the engine's name as a player.
    {2001, u"Японские"},
    {2002, u"Китайские"},
    {2003, u"%s, уровень %i"},
    // Window, About box, options and counting texts of the desktop program.
    {2004, u"Настройки"},
    {2005, u"GNU Go не найден"},
    {2006, u"Свободная программа: GNU GPL версии 3 или более поздней."},
    {2007, u"Документация"},
    {2008, u"Сайт GNU Go"},
    {2009, u"Период"},
    {2010, u"Масштаб"},
    {2011, u"По размеру экрана"},
    {2012, u"О программе"},
    {2013, u"Kalvano, версия %s"},
    {2014, u"Язык"},
    {2015, u"Русский"},
    {2016, u"English"},
    {2017, u"Как в системе"},
    {2018, u"Язык интерфейса сменится при следующем запуске."},
    {2019, u"по территории"},
    {2020, u"по площади"},
    {2021, u"Команда разработчиков"},
    {2022, u"Правила и дерево игры"},
    {2023, u"Файлы SGF"},
    {2024, u"Анализ позиции"},
    {2025, u"Связь с GNU Go"},
    {2026, u"Окно и рисунки"},
    // What went wrong with an engine, in words (caption 411).
    {4200, u"%s не ответил за %i с"},
    {4201, u"%s предложил невозможный ход %s"},
    {4202, u"%s ответил на запрос хода непонятно: %s"},
    {4203, u"%s завершил работу с кодом %i"},
    {4204, u"%s завершил работу: сигнал %i (%s)"},
    {4205, u"%s ответил ошибкой: %s"},
    {4206, u"%s не умеет анализировать позицию (нет команд kata-analyze и lz-analyze)"},
    // The information line while the engine analyses.
    {4210, u"Анализ: %s думает…"},
    {4211, u"Анализ: %s %s, визитов %i"},
    {4212, u", счёт %s"},
    {4213,
     u"Нет движка для анализа. Добавьте его (например, Leela Zero или KataGo) в настройках на "
     u"странице «Модули»."},
    // Before a save over a file that is not the one read from its path;
    // the path follows on a line of its own.
    // The engine console and the engines page.
    {4230, u"Команда GTP, например showboard"},
    {4231, u"Движок не работает: включите анализ (F4), чтобы говорить с ним."},
    {4232, u"Добавить..."},
    {4233, u"Удалить"},
    {4234, u"Проверить"},
    {4235, u"Для анализа"},
    {4236, u"Для игры"},
    {4237, u"Название движка:"},
    {4238, u"Программа и аргументы (например, leelaz --gtp -w сеть.gz):"},
    {4239, u" (анализ)"},
    {4240, u" (игра)"},
    {4241, u"Нужны новое название и программа"},
    {4242, u"Играет со следующего запуска программы"},
    {4243, u"Проверка..."},
    {4244, u" — не умеет анализировать"},
    {4245, u"Консоль движка"},
    {4300, u"Файл изменился на диске после открытия.\nСохранить поверх?"},
    {4301, u"На месте файла теперь другой файл.\nСохранить поверх?"},
    {4302, u"Файл заменён ссылкой на другой файл.\nСохранить по этой ссылке?"},
    {4303, u"На месте файла ссылка другого пользователя.\nЗаменить ссылку сохраняемым файлом?"},
    // The crash-copy question when the copy names the file it will be saved to.
    {4304, u"Обнаружена несохранённая партия файла\n%s\nВосстановить её?"},
    // Under the beginning of a text too long to edit in a dialog's field.
    {4305,
     u"[Текст длиной %i знаков слишком велик для правки здесь и показан не весь; он "
     u"останется без изменений.]"},
    // The position under the board and in the status strip: move, turn,
    // prisoners, and the alternatives at the current move in three plural forms.
    {4400, u"Ход %i"},
    {4401, u"очередь Черных"},
    {4402, u"очередь Белых"},
    {4403, u"Пленные: у Черных %i, у Белых %i"},
    {4404, u"у Ч %i, у Б %i"},
    {4405, u"%i вариант"},
    {4406, u"%i варианта"},
    {4407, u"%i вариантов"},
    // The whole-game review's dialog, its Cancel in the window; the console's
    // engine choice; the play engine's change.
    {4500, u"Анализ партии"},
    {4501, u"Визитов на ход:"},
    {4502, u"Процессов движка:"},
    {4503, u"OK"},
    {4504, u"Отмена"},
    {4505, u"Движок:"},
    {4506, u"Нет работающего движка: включите анализ (F4) или начните игру против компьютера."},
    {4507, u"Играет со следующей партии"},
    // Read leniently, and what was mended.
    {4550,
     u"В записи нет \";\" перед первым узлом партии (строка %i, столбец %i):\nзапись "
     u"прочитана так, будто он есть. При сохранении он будет записан."},
    // Commands: the text of each command.
    {32786, u"В начало"},
    {32787, u"Назад на 10"},
    {32788, u"Назад"},
    {32789, u"Вперед"},
    {32790, u"Вперед на 10"},
    {32791, u"В конец"},
    {32792, u"Вариант"},
    {32793, u"К началу варианта"},
    {32794, u"К ходу номер..."},
    {32799, u"Игра против компьютера"},
    {32800, u"Редактор позиции"},
    {32802, u"Пас"},
    {32803, u"Удалить"},
    {32805, u"Крест"},
    {32806, u"Квадрат"},
    {32807, u"Треугольник"},
    {32808, u"Буква"},
    {32809, u"Число"},
    {32810, u"Черный камень+"},
    {32811, u"Белый камень+"},
    {32812, u"Круг"},
    {32816, u"Буква прописная"},
    {32819, u"Выбрать игру"},
    {32824, u"Информация об игре..."},
    {32829, u"Текст SGF..."},
    {32831, u"Ход Черных"},
    {32832, u"Ход Белых"},
    {32836, u"Настройки..."},
    {32837, u"Открыть задачу"},
    {32838, u"Основной вариант"},
    // Toolbar tooltips: the command's id plus text::kTooltipOffset.
    {33786, u"В начало"},
    {33788, u"Назад"},
    {33789, u"Вперёд"},
    {33791, u"В конец"},
    {33792, u"Следующий вариант"},
    {33793, u"К началу варианта"},
    {33800, u"Редактор позиции"},
    {33801, u"Подсчёт очков"},
    {33803, u"Удалить ход"},
    {33805, u"Крест"},
    {33806, u"Квадрат"},
    {33807, u"Треугольник"},
    {33808, u"Строчная буква"},
    {33809, u"Число"},
    {33810, u"Чёрный камень"},
    {33811, u"Белый камень"},
    {33812, u"Круг"},
    {33814, u"Дерево игры"},
    {33816, u"Прописная буква"},
    {57600, u"Создать..."},
    {57601, u"Открыть"},
    {57603, u"Сохранить"},
    {57604, u"Сохранить как..."},
    {57643, u"Отменить"},
    {57644, u"Вернуть"},
    {57664, u"О программе..."},
    {57665, u"Выход"},
};

constexpr bool StrictlyIncreasing() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(StrictlyIncreasing(), "string table ids must be sorted and unique");

std::atomic<Language> gLanguage{Language::Russian};

// The English table sorted by its Russian texts, made on first use.
const std::vector<Translation>& SortedEnglish() {
    static const std::vector<Translation> sorted = [] {
        std::span<const Translation> table = EnglishTable();
        std::vector<Translation> rows(table.begin(), table.end());
        std::sort(rows.begin(), rows.end(),
                  [](const Translation& a, const Translation& b) { return a.russian < b.russian; });
        return rows;
    }();
    return sorted;
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void SetLanguage(Language language) {
    gLanguage = language;
}

Language CurrentLanguage() {
    return gLanguage;
}

Language LanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                 const char* lang) {
    for (const char* value : {language, lcAll, lcMessages, lang}) {
        if (value == nullptr || value[0] == '\0') continue;
        std::string first(value, std::strcspn(value, ":"));
        if (first.empty()) continue;
        const char* v = first.c_str();
        if (first == "C" || first == "POSIX" || StartsWith(v, "C.") || StartsWith(v, "POSIX."))
            return Language::Russian;
        if (StartsWith(v, "ru") && (v[2] == '\0' || v[2] == '_' || v[2] == '.' || v[2] == '@'))
            return Language::Russian;
        return Language::English;
    }
    return Language::Russian;
}

std::u16string_view LoadReferenceString(int id) {
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const StringEntry& e, int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id) return {};
    return it->text;
}

std::u16string_view Translate(std::u16string_view russian) {
    if (gLanguage == Language::Russian || russian.empty()) return russian;
    const std::vector<Translation>& rows = SortedEnglish();
    auto it = std::lower_bound(
        rows.begin(), rows.end(), russian,
        [](const Translation& row, std::u16string_view key) { return row.russian < key; });
    return it != rows.end() && it->russian == russian ? it->translated : russian;
}

std::u16string_view LoadString(int id) {
    return Translate(LoadReferenceString(id));
}

int PluralForm(Language language, long long n) {
    if (n < 0) n = -n;
    if (language == Language::English) return n == 1 ? 0 : 1;
    const long long lastTwo = n % 100, last = n % 10;
    if (last == 1 && lastTwo != 11) return 0;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return 1;
    return 2;
}

std::u16string_view LoadPluralString(int id, long long n) {
    std::u16string_view forms = LoadString(id);
    // A translation may have fewer forms than its language's rule asks for;
    // the last one stands in.
    int wanted = PluralForm(gLanguage, n);
    if (forms.find(u'|') == std::u16string_view::npos) return forms;
    for (;;) {
        const std::size_t bar = forms.find(u'|');
        if (wanted == 0 || bar == std::u16string_view::npos) return forms.substr(0, bar);
        forms.remove_prefix(bar + 1);
        --wanted;
    }
}

std::span<const StringEntry> StringTable() {
    return kStrings;
}

}  // namespace kalvano
