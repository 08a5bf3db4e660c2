# bash completion for quilmo and quilmo-convert: their options, the values
# of --encoding and --to, and file names.
_quilmo()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
    --encoding | --to)
        COMPREPLY=($(compgen -W 'utf-8 cp1250' -- "$cur"))
        return
        ;;
    --table)
        COMPREPLY=($(compgen -W 'sk-cs central-european help' -- "$cur"))
        return
        ;;
    --ini | -o | --output | --add-pairs | --write-ini)
        _filedir
        return
        ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        local options
        case $1 in
        *quilmo-convert) options='--encoding= --to= --ini= --table= --add-pairs= --write-ini= --output= --in-place --report --check --threads= --names --recursive --dry-run --verbose --help --version -o -i -r -n -v -h' ;;
        *) options='--user-settings --help --version -h' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _quilmo quilmo quilmo-convert
