// A GTK module that the layer loads into its own zenity windows (GTK_MODULES), so that they
// keep the person's desktop settings and still behave as the programs need:
// - zenity's progress window has an OK button that stays greyed until an end the program never
//   waits for: it is hidden, and Storno takes its usual place at the right;
// - a file chooser tells, as it closes, which folder it showed, so that a typed name the chooser
//   reads as a home folder ("~Zprava") can still be put where the person saw it.
// zenity links GTK itself; the module takes GTK's functions from it and links nothing.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

gboolean HideInertOkButton(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (GTK_IS_DIALOG(object) && !GTK_IS_FILE_CHOOSER(object)) {
        GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(object), GTK_RESPONSE_OK);
        if (ok != nullptr && !gtk_widget_get_sensitive(ok)) {
            gtk_widget_hide(ok);
        }
    }
    return TRUE;  // stays for every later window
}

gboolean TellChooserFolder(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (GTK_IS_FILE_CHOOSER(object)) {
        gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(object));
        if (folder != nullptr) {
            // One line on standard error, which the layer reads; a name holds no line break
            // that the layer would take for its end, as it takes the last such line.
            std::fprintf(stderr, "\nzel-chooser-folder:%s\n", folder);
            std::fflush(stderr);
            g_free(folder);
        }
    }
    return TRUE;
}

}  // namespace

// What GTK calls once it has loaded the module.
extern "C" G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv);

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    // The signals exist once their classes do.
    g_type_class_ref(GTK_TYPE_DIALOG);
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, HideInertOkButton,
                               nullptr, nullptr);
    g_signal_add_emission_hook(g_signal_lookup("response", GTK_TYPE_DIALOG), 0, TellChooserFolder,
                               nullptr, nullptr);
}
